#include "cli/datacommand.h"

#include "data/datafolder.h"

#include <QCommandLineParser>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void Print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

int Fail(int status, const QString &message)
{
    std::fflush(stdout);
    Print(stderr, message + u'\n');
    return status;
}

} // namespace

int RunDataCommand(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"landing-pages data export DIR: write the built-in site data as files to edit: places.csv,"
        " town-road.csv, towns.csv, keywords.csv and page.php. DIR is created when missing; files of"
        " those names in it are replaced. Pages are then written from the files with --data DIR or the"
        " DataFolder setting."_s);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help{{u"h"_s, u"help"_s}, u"Show this help."_s};
    parser.addOption(help);
    parser.addPositionalArgument(u"export"_s, u"The one thing data does."_s);
    parser.addPositionalArgument(u"DIR"_s, u"The folder to write the files into."_s);
    if (!parser.parse(arguments))
        return Fail(2, u"landing-pages: "_s + parser.errorText());
    if (parser.isSet(help)) {
        Print(stdout, parser.helpText());
        return 0;
    }
    const QStringList values = parser.positionalArguments();
    if (values.size() != 2 || values[0] != u"export"_s || values[1].isEmpty())
        return Fail(2, u"landing-pages: data takes 'export DIR'; run 'landing-pages data --help' for usage."_s);

    const MaybeFailure failure = ExportSiteData(values[1], SiteData::BuiltIn(), [](const QString &name) {
        Print(stdout, name + u'\n');
    });
    if (failure)
        return Fail(1, u"landing-pages: "_s + failure->CommandLine);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
