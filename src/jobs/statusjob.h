#pragma once

#include "core/failure.h"
#include "record/pagerecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

// What a folder of pages holds against its batch record: the status command
// and the window's menu show it. Reading it changes nothing.
struct [[nodiscard]] StatusJobResult {
    MaybeFailure Failure; // the folder could not be read: nothing can be told
    QStringList Summary; // one line a batch, then how many pages no batch recorded
    QStringList Untracked; // those pages' names, escaped, for the summary to list
    QStringList Warnings; // a damaged record; pages that could not be read
    // One entry a page that is not as written: PorcelainWord, then its name
    // as the folder or the record has it.
    QList<std::pair<QByteArray, QByteArray>> Porcelain;
    FolderState State;

    operator MaybeFailure() const { return Failure; }
};

// The words of --porcelain: a contract for scripts, never translated.
inline constexpr char EditedWord[] = "edited";
inline constexpr char MissingWord[] = "missing";
inline constexpr char UntrackedWord[] = "untracked";
inline constexpr char UnreadableWord[] = "unreadable";

// Reads folder (empty: the current folder) and its record under the
// record's shared lock; waiting, if set, hears once that a run held it for
// over a second.
StatusJobResult RunStatusJob(const QString &folder, const std::function<void()> &waiting = {});
