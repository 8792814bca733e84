#include "jobs/statusjob.h"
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
    const FolderState &state = result.State;
    if (state.RecordDamaged)
        result.Warnings << QCoreApplication::translate("CommandLine",
                                                       "the record \"%1\" is damaged and was read as empty; the next"
                                                       " batch run writes it anew")
                               .arg(Escaped(FullPath(folder.isEmpty()
                                                         ? QString::fromLatin1(PageRecordFileName)
                                                         : folder + u'/' + QString::fromLatin1(PageRecordFileName))));
    if (state.Batches.isEmpty())
        result.Summary << QCoreApplication::translate("CommandLine", "no batch has recorded pages here");
    // A page two batches recorded is one file: told once. A batch name comes
    // from the record, which anyone who can write the folder can write: it is
    // escaped, and given in one arg() so that a "%2" in it stays as it is.
    QSet<QString> told;
    for (const RecordedBatchState &batch : state.Batches) {
        result.Summary << QCoreApplication::translate("CommandLine",
                                                      "%1: %2 recorded, %3 as written, %4 edited since, %5 missing")
                              .arg(Escaped(batch.Batch), LocaleNumber(batch.Recorded), LocaleNumber(batch.AsWritten),
                                   LocaleNumber(batch.Edited.size()), LocaleNumber(batch.Missing.size()));
        for (const auto &[word, names] : {std::pair{EditedWord, &batch.Edited}, {MissingWord, &batch.Missing}}) {
            for (const QString &name : *names) {
                if (!told.contains(name)) {
                    told.insert(name);
                    result.Porcelain.append({QByteArray(word), name.toUtf8()});
                }
            }
        }
    }
    result.Summary << QCoreApplication::translate("CommandLine",
                                                  "pages no batch recorded (written by 'page' or by hand): %1")
                          .arg(LocaleNumber(state.Untracked.size()));
    for (const QByteArray &name : state.Untracked) {
        result.Summary << u"  "_s + EscapedName(name);
        result.Porcelain.append({QByteArray(UntrackedWord), name});
    }
    return result;
}
