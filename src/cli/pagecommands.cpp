#include "cli/command.h"

#include "core/arguments.h"
#include "generators/keywordpages.h"
#include "generators/townpages.h"
#include "generators/townroadpages.h"
#include "pages/pagewriter.h"

#include <QFile>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QStringList PageSettings{u"CreditSiteUrl"_s};

PageOutput Output(Invocation &run, const Settings &settings)
{
    return {run.Values.Directory, settings.CreditSiteUrl.value.toUtf8(),
            [&run](const QString &fileName) { run.Out.Line(fileName); }};
}

// Title and key go between PHP double quotes unchanged, so nothing that could
// end the string or the line may reach them.
QString CheckPhpText(const QString &what, const QString &text)
{
    if (HasUndecodableBytes(text))
        return u"%1 is not valid UTF-8"_s.arg(what);
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\' || c == u'$' || c == u'\n' || c == u'\r')
            return u"%1 must not contain a double quote, backslash, dollar sign or line break"_s.arg(what);
    }
    return {};
}

QString CheckBaseName(const QString &name, const QString &folder)
{
    if (HasUndecodableBytes(name))
        return u"BASENAME is not valid UTF-8"_s;
    if (name.isEmpty() || name == u"."_s || name == u".."_s || name.contains(u'/') || name.contains(QChar(0)))
        return u"BASENAME must be a plain file name: not empty, not \".\" or \"..\", with no \"/\""_s;
    const long limit = ::pathconf(QFile::encodeName(folder.isEmpty() ? u"."_s : folder).constData(), _PC_NAME_MAX);
    const qsizetype length = name.toUtf8().size() + 4;
    if (limit > 0 && length > limit)
        return u"BASENAME is too long: \"%1.php\" would be %2 bytes, and the folder takes names of at most %3"_s.arg(
            name, QString::number(length), QString::number(limit));
    return {};
}

} // namespace

int RunPage(Invocation &run)
{
    if (run.Arguments.size() != 3)
        return Fail(UsageError, {u"page takes TITLE, SQLKEY and BASENAME"_s, HelpHint(u"page"_s)});
    for (const QString &problem : {CheckPhpText(u"TITLE"_s, run.Arguments[0]),
                                   CheckPhpText(u"SQLKEY"_s, run.Arguments[1]),
                                   CheckBaseName(run.Arguments[2], run.Values.Directory)}) {
        if (!problem.isEmpty())
            return Fail(UsageError, {problem});
    }
    Settings settings;
    if (auto done = run.ResolveSettings(settings, PageSettings))
        return *done;
    return run.Out.Finish(WritePage(Output(run, settings), run.Arguments[0].toStdString(),
                                    run.Arguments[1].toStdString(), run.Arguments[2].toStdString()));
}

int RunGenerate(Invocation &run)
{
    const QString batch = run.Arguments.value(0);
    if (run.Arguments.size() != 1 || (batch != u"town-road"_s && batch != u"towns"_s && batch != u"keywords"_s))
        return Fail(UsageError, {u"generate takes one batch: town-road, towns or keywords"_s, HelpHint(u"generate"_s)});

    int placeCount = batch == u"towns"_s ? Button1PlaceCount : Button5PlaceCount;
    if (run.Parser.isSet(u"places"_s)) {
        bool number = false;
        placeCount = run.Parser.value(u"places"_s).toInt(&number);
        if (!number || placeCount < 1 || placeCount > static_cast<int>(PlaceTable.size()) || batch == u"keywords"_s)
            return Fail(UsageError, {u"--places takes a number from 1 to 22, for town-road and towns"_s});
    }
    Settings settings;
    if (auto done = run.ResolveSettings(settings, PageSettings))
        return *done;
    const PageOutput output = Output(run, settings);
    if (batch == u"keywords"_s)
        return run.Out.Finish(WritePages(output, KeywordPages));
    if (batch == u"towns"_s)
        return run.Out.Finish(GeneratePlacePages(output, placeCount, Button1Variants));
    return run.Out.Finish(GeneratePlacePages(output, placeCount, TownRoadVariants));
}
