#pragma once

#include <QApplication>
#include <QMessageBox>

// Accepts every message box as it is shown and remembers its title and text,
// so window tests need no hooks in the program.
class MessageBoxCatcher : public QObject
{
public:
    MessageBoxCatcher() { qApp->installEventFilter(this); }
    ~MessageBoxCatcher() override { qApp->removeEventFilter(this); }

    QStringList texts;
    QStringList details; // the text behind Show Details, when there is one
    QStringList titles;
    QList<QMessageBox::Icon> icons;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *box = qobject_cast<QMessageBox *>(watched)) {
                texts << box->text();
                details << box->detailedText();
                titles << box->windowTitle();
                icons << box->icon();
                QMetaObject::invokeMethod(box, "accept", Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};
