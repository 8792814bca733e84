#pragma once

#include "jobs/pagejobs.h"

#include <QDialog>

class QCheckBox;
class QSpinBox;

// What the operator chose for one batch: how many places (0: every place)
// and whether pages the batch no longer makes are removed. The window keeps
// each batch's last choice for the session.
struct BatchChoice {
    int Places = 0;
    bool Prune = false;
};

// The small dialog of one batch, opened from the window's menu: the
// batch's place count (for a batch of places), the choice to remove the
// pages it no longer makes, and two ways on: Preview, which writes nothing,
// and Write. It runs nothing itself; exec() says which was pressed.
class BatchDialog : public QDialog
{
    Q_OBJECT

public:
    enum Outcome { Closed = QDialog::Rejected, WriteAsked = QDialog::Accepted, PreviewAsked };

    // folder and creditUrl: where the pages go and the link they carry,
    // shown so that nothing about the run is a surprise.
    BatchDialog(const QString &batch, const QString &folder, const QString &creditUrl, const BatchChoice &choice,
                QWidget *parent = nullptr);

    BatchChoice Choice() const;
    // The job as the command line would run it: --places only when a
    // number was chosen.
    BatchJob Job() const;

private:
    QString batch;
    QSpinBox *places = nullptr; // none for a batch that takes no places
    QCheckBox *prune = nullptr;
};
