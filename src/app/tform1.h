#pragma once

#include "core/settings.h"
#include "pages/pagewriter.h"

#include <QWidget>

struct ButtonBatch;
class QListWidget;
class QPushButton;

// The one window: five buttons and two append-only lists, placed by hand with
// no layout, so resizing the window moves no control.
class TForm1 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm1(const Settings &settings, QWidget *parent = nullptr);

    // Named after themselves (objectName) so tests and accessibility tools find them.
    QPushButton *Button1;
    QListWidget *ListBox1;
    QPushButton *Button2;
    QPushButton *Button3;
    QPushButton *Button4;
    QListWidget *ListBox2;
    QPushButton *Button5;

public Q_SLOTS:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    PageOutput Output();
    void RunBatch(const ButtonBatch &button);
    // Shows a failure the way the whole program does: one critical box titled
    // with the application's title; the window stays usable.
    void Report(const MaybeFailure &failure);
    void FitOuterFrame();

    Settings settings;
    bool frameFitted = false;
};
