#pragma once

#include "core/failure.h"
#include "jobs/pagejobs.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;

// The page command's three texts, each labelled in words with the command
// line's name for it beside (the check's messages use that name). Write
// hands them to write, which runs the job; its failure shows whole below the
// fields and the dialog stays open with the texts as typed, so a mistake is
// put right in place. The dialog closes once the page is written.
class PageDialog : public QDialog
{
    Q_OBJECT

public:
    PageDialog(const QString &folder, std::function<MaybeFailure(const PageJob &)> write, QWidget *parent = nullptr);

    // The file name the page was written to, once it was.
    QString FileName() const;

public Q_SLOTS:
    void accept() override;

private:
    std::function<MaybeFailure(const PageJob &)> write;
    QLineEdit *title;
    QLineEdit *sqlKey;
    QLineEdit *baseName;
    QLabel *error;
};
