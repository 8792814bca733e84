#pragma once

// What the window's files share: tform1.cpp (its controls and actions),
// tform1jobs.cpp (the presses that run jobs, and the helpers below),
// tform1batches.cpp and tform1publish.cpp.

#include <QKeySequence>
#include <QString>
#include <QStringList>

class QMessageBox;
class QWidget;

// The settings' shortcut (Ctrl+,).
QKeySequence SettingsKeys();

// Warnings in a box a few lines high, the rest under Show Details.
void ShowWarnings(QWidget *parent, const QStringList &warnings);

// "1 page", "1,408 pages".
QString PagesText(int count);

// The lines of a box: the first shown in its text, all of them behind Show
// Details when there are more.
void ListInBox(QMessageBox &box, const QString &text, const QStringList &lines, qsizetype shown);

// Each name as the window shows a file's name: control characters escaped.
QStringList EscapedNames(const QStringList &names);

// Asks before anything is removed: text, then the names (the first ten,
// all of them under Show Details), with a button that removes and Cancel,
// which is the default, so Enter keeps the files. True when agreed.
struct RemovalQuestion {
    const char *boxName;
    QString text;
    QStringList names;
    QString removeCaption;
    const char *removeName;
    const char *keepName;
};
bool ConfirmRemoval(QWidget *parent, const RemovalQuestion &question);
