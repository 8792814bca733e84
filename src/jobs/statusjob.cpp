/*
 * Turns one reading of a folder into what people and scripts are told about it. ReadFolderState
 * does the reading; everything after it only words that state, batches first and then the pages no
 * batch recorded. Summary counts batch by batch, while Warnings and Porcelain name single pages,
 * with the set told keeping a page shared by batches from being named twice. Only a failed reading
 * ends the run early; a damaged record or an unreadable page becomes a warning.
 */
#include "jobs/statusjob.h"
#include "core/escaping.h"
#include "core/fullpath.h"
#include "core/translation.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>

using namespace Qt::StringLiterals;

StatusJobResult RunStatusJob(const QString &folder, const std::function<void()> &waiting)
{
    StatusJobResult result;
    result.State = ReadFolderState(folder, waiting);
    result.Failure = result.State.Failure;
    if (result.Failure)
        return result;
    // A reference into result, not a copy: State must stay as it is while the lines below are
    // built from it.
    const FolderState &state = result.State;
    // An empty folder gets no slash, since "/" before the name would point to the root of the file
    // system.
    const auto inFolder = [&](const char *name) {
        return FullPath(folder.isEmpty() ? QString::fromLatin1(name) : folder + u'/' + QString::fromLatin1(name));
    };
    if (state.RecordDamaged)
        result.Warnings << QCoreApplication::translate("CommandLine",
                                                       "the record \"%1\" is damaged (%2); shown is what it still"
                                                       " tells. The next batch run keeps that and puts the damaged"
                                                       " file aside as \"%3\"")
                               .arg(Escaped(inFolder(PageRecordFileName)), state.RecordDamage,
                                    Escaped(inFolder(DamagedRecordFileName)));
    if (state.Batches.isEmpty())
        result.Summary << QCoreApplication::translate("CommandLine", "no batch has recorded pages here");
    // A page two batches recorded is one file: told once. A batch name comes
    // from the record, which anyone who can write the folder can write: it is
    // escaped, and given in one arg() so that a "%2" in it stays as it is.
    QSet<QString> told;
    // The counts are not cleared of shared pages: one edited page recorded by two batches counts
    // in both their lines, yet gives a single Porcelain entry.
    for (const RecordedBatchState &batch : state.Batches) {
        // The sixth number appears only when there is something unreadable, so the usual line
        // stays short.
        if (batch.Unreadable.isEmpty())
            result.Summary << QCoreApplication::translate("CommandLine",
                                                          "%1: %2 recorded, %3 as written, %4 edited since, %5 missing")
                                  .arg(Escaped(batch.Batch), LocaleNumber(batch.Recorded),
                                       LocaleNumber(batch.AsWritten), LocaleNumber(batch.Edited.size()),
                                       LocaleNumber(batch.Missing.size()));
        else
            result.Summary << QCoreApplication::translate("CommandLine",
                                                          "%1: %2 recorded, %3 as written, %4 edited since, %5"
                                                          " missing, %6 unreadable")
                                  .arg(Escaped(batch.Batch), LocaleNumber(batch.Recorded),
                                       LocaleNumber(batch.AsWritten), LocaleNumber(batch.Edited.size()),
                                       LocaleNumber(batch.Missing.size()), LocaleNumber(batch.Unreadable.size()));
        // Whether such a page still holds what the batch wrote nobody can
        // tell: it is neither as written nor edited, and the reason is said.
        for (const auto &[name, reason] : batch.Unreadable) {
            // The first batch to name a page decides its word: a page already told as edited is
            // not told again as unreadable, and its reason is skipped too.
            if (told.contains(name))
                continue;
            told.insert(name);
            result.Warnings << QCoreApplication::translate("CommandLine", "cannot read \"%1\": %2")
                                   .arg(Escaped(FullPath(folder.isEmpty() ? name : folder + u'/' + name)), reason);
            result.Porcelain.append({QByteArray(UnreadableWord), name.toUtf8()});
        }
        // The pairs hold pointers, so the name lists are not copied into the braced list. Edited
        // comes before missing, which sets the order of the entries within a batch.
        for (const auto &[word, names] : {std::pair{EditedWord, &batch.Edited}, {MissingWord, &batch.Missing}}) {
            for (const QString &name : *names) {
                if (!told.contains(name)) {
                    told.insert(name);
                    result.Porcelain.append({QByteArray(word), name.toUtf8()});
                }
            }
        }
    }
    // Said even when the number is 0, so Summary ends with this line on each successful run.
    result.Summary << QCoreApplication::translate("CommandLine",
                                                  "pages no batch recorded (written by 'page' or by hand): %1")
                          .arg(LocaleNumber(state.Untracked.size()));
    for (const QByteArray &name : state.Untracked) {
        // Escaped for showing to people; the Porcelain entry takes the raw bytes, so a script gets
        // the name unchanged, even one that is not valid UTF-8.
        result.Untracked << EscapedName(name);
        result.Porcelain.append({QByteArray(UntrackedWord), name});
    }
    return result;
}
