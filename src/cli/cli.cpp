#include "cli/cli.h"

#include "core/failure.h"
#include "core/replacefile.h"
#include "core/settings.h"
#include "generators/keywordpages.h"
#include "generators/townpages.h"
#include "generators/townroadpages.h"
#include "pages/pagewriter.h"
#include "sitemap/sitemap.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int Success = 0;
constexpr int WorkFailed = 1;
constexpr int UsageError = 2;

const char Usage[] =
    "Usage: landing-pages [COMMAND [ARGUMENTS] [OPTIONS]]\n"
    "\n"
    "With no command, opens the window.\n"
    "\n"
    "Commands:\n"
    "  page TITLE SQLKEY BASENAME   write one landing page, BASENAME.php\n"
    "  generate town-road           the town and road pages (Button5; --places 19 gives Button3)\n"
    "  generate towns               the town pages (Button1)\n"
    "  generate keywords            the keyword pages (Button2)\n"
    "  sitemap [--format xml]       sitemap.txt (or sitemap.xml) for the pages under SiteRoot (Button4)\n"
    "\n"
    "page and generate print the name of every file they write, in order;\n"
    "sitemap prints the path of every page it lists.\n"
    "Run 'landing-pages COMMAND --help' for the options of a command.\n"
    "\n"
    "  -h, --help      show this help\n"
    "  -v, --version   show the version\n";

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

// The options every command shares, and the settings they resolve to.
struct CommandParser {
    QCommandLineParser parser;
    QCommandLineOption help{{u"h"_s, u"help"_s}, u"Show this help."_s};
    QCommandLineOption directory{{u"C"_s, u"directory"_s}, u"Write into DIR instead of the current folder."_s,
                                 u"DIR"_s};
    QCommandLineOption config{u"config"_s, u"Read settings from FILE instead of %1."_s.arg(Settings::DefaultConfigPath()),
                              u"FILE"_s};
    QCommandLineOption creditUrl{u"credit-url"_s, u"CreditSiteUrl: the address the credit line links to."_s,
                                 u"URL"_s};
    QCommandLineOption baseUrl{u"base-url"_s, u"SiteBaseUrl: the site's public root address, ending in \"/\"."_s,
                               u"URL"_s};
    QCommandLineOption siteRoot{u"site-root"_s, u"SiteRoot: the folder holding the site's page folders."_s,
                                u"DIR"_s};

    explicit CommandParser(const QString &synopsis)
    {
        parser.setApplicationDescription(synopsis);
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOptions({help, directory, config});
    }

    // Parses arguments (the command first); returns an exit status when the
    // command is done already (help shown, usage error).
    std::optional<int> Parse(const QStringList &arguments)
    {
        if (!parser.parse(arguments))
            return Fail(UsageError, parser.errorText() + u"\nRun '%1 --help' for usage."_s.arg(arguments.first()));
        if (parser.isSet(help)) {
            Print(stdout, parser.helpText());
            return Success;
        }
        return std::nullopt;
    }

    // Built-in values, then the settings file, then the command line.
    std::optional<int> Resolve(Settings &settings)
    {
        settings = Settings::Defaults();
        const bool named = parser.isSet(config);
        QString problem = settings.LoadFile(named ? parser.value(config) : Settings::DefaultConfigPath(), named);
        // Only the options this command declares can have been given.
        const auto take = [&](const QCommandLineOption &option, SettingValue &setting) {
            const QString name = option.names().constLast();
            if (parser.optionNames().contains(name))
                setting = {parser.value(name), u"command line --%1"_s.arg(name)};
        };
        take(creditUrl, settings.CreditSiteUrl);
        take(baseUrl, settings.SiteBaseUrl);
        take(siteRoot, settings.SiteRoot);
        if (problem.isEmpty())
            problem = settings.Validate();
        if (!problem.isEmpty())
            return Fail(UsageError, problem);
        return std::nullopt;
    }

    PageOutput Output(const Settings &settings) const
    {
        return {parser.value(directory), settings.CreditSiteUrl.value.toUtf8(),
                [](const QString &fileName) { Print(stdout, fileName + u'\n'); }};
    }
};

int Finish(const MaybeFailure &failure)
{
    if (failure)
        return Fail(WorkFailed, u"landing-pages: "_s + failure->CommandLine);
    return std::fflush(stdout) == 0 ? Success : WorkFailed;
}

// Title and key go between PHP double quotes unchanged, so nothing that could
// end the string or the line may reach them.
QString CheckPhpText(const char *what, const QString &text)
{
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\' || c == u'$' || c == u'\n' || c == u'\r')
            return u"%1 must not contain a double quote, backslash, dollar sign or line break"_s.arg(
                QLatin1StringView(what));
    }
    return {};
}

QString CheckBaseName(const QString &name)
{
    if (name.isEmpty() || name == u"."_s || name == u".."_s || name.contains(u'/') || name.contains(QChar(0)))
        return u"BASENAME must be a plain file name: not empty, not \".\" or \"..\", with no \"/\""_s;
    return {};
}

int RunPage(const QStringList &arguments)
{
    CommandParser command(u"landing-pages page TITLE SQLKEY BASENAME: write one landing page, BASENAME.php."_s);
    command.parser.addOption(command.creditUrl);
    command.parser.addPositionalArgument(u"TITLE"_s, u"The search phrase ($chave)."_s);
    command.parser.addPositionalArgument(u"SQLKEY"_s, u"The database key ($chave_sql)."_s);
    command.parser.addPositionalArgument(u"BASENAME"_s, u"The file name without \".php\"."_s);
    if (auto done = command.Parse(arguments))
        return *done;
    const QStringList values = command.parser.positionalArguments();
    if (values.size() != 3)
        return Fail(UsageError, u"page takes TITLE, SQLKEY and BASENAME; run '%1 page --help' for usage."_s.arg(
                                    arguments.first()));
    for (const QString &problem : {CheckPhpText("TITLE", values[0]), CheckPhpText("SQLKEY", values[1]),
                                   CheckBaseName(values[2])}) {
        if (!problem.isEmpty())
            return Fail(UsageError, problem);
    }
    Settings settings;
    if (auto done = command.Resolve(settings))
        return *done;
    return Finish(WritePage(command.Output(settings), values[0].toStdString(), values[1].toStdString(),
                            values[2].toStdString()));
}

int RunGenerate(const QStringList &arguments)
{
    CommandParser command(u"landing-pages generate BATCH: write a batch of landing pages.\n"
                          "BATCH is town-road (22 places, or --places N), towns (16 places, or --places N)"
                          " or keywords."_s);
    command.parser.addOption(command.creditUrl);
    const QCommandLineOption places(u"places"_s, u"How many places of the place table to use, 1 to 22."_s,
                                    u"N"_s);
    command.parser.addOption(places);
    command.parser.addPositionalArgument(u"BATCH"_s, u"town-road, towns or keywords."_s);
    if (auto done = command.Parse(arguments))
        return *done;
    const QStringList values = command.parser.positionalArguments();
    const QString batch = values.value(0);
    if (values.size() != 1 || (batch != u"town-road"_s && batch != u"towns"_s && batch != u"keywords"_s))
        return Fail(UsageError, u"generate takes one batch: town-road, towns or keywords."_s);

    int placeCount = batch == u"towns"_s ? Button1PlaceCount : Button5PlaceCount;
    if (command.parser.isSet(places)) {
        bool number = false;
        placeCount = command.parser.value(places).toInt(&number);
        if (!number || placeCount < 1 || placeCount > static_cast<int>(PlaceTable.size()) || batch == u"keywords"_s)
            return Fail(UsageError, u"--places takes a number from 1 to 22, for town-road and towns."_s);
    }
    Settings settings;
    if (auto done = command.Resolve(settings))
        return *done;
    const PageOutput output = command.Output(settings);
    if (batch == u"keywords"_s)
        return Finish(WritePages(output, KeywordPages));
    if (batch == u"towns"_s)
        return Finish(GeneratePlacePages(output, placeCount, Button1Variants));
    return Finish(GeneratePlacePages(output, placeCount, TownRoadVariants));
}

// Search engines take at most this many addresses from one sitemap file.
constexpr qsizetype SitemapUrlLimit = SitemapLimits().Urls;

int RunSitemap(const QStringList &arguments)
{
    CommandParser command(u"landing-pages sitemap: write sitemap.txt (or sitemap.xml) for the pages found under"
                          " SiteRoot."_s);
    const QCommandLineOption format(
        u"format"_s,
        u"txt: sitemap.txt, the fragment to paste into the site's sitemap (the default);"
        " xml: sitemap.xml, split into sitemap-1.xml, sitemap-2.xml, ... past 50,000 pages or 50 MB."_s,
        u"FORMAT"_s);
    const QCommandLineOption lastmod(u"lastmod"_s, u"With --format xml: give each page's modification time."_s);
    const QCommandLineOption allowEmpty(u"allow-empty"_s,
                                        u"Write an empty sitemap when none of the page folders can be read."_s);
    command.parser.addOptions({command.siteRoot, command.baseUrl, format, lastmod, allowEmpty});
    if (auto done = command.Parse(arguments))
        return *done;
    if (!command.parser.positionalArguments().isEmpty())
        return Fail(UsageError, u"sitemap takes no arguments; run '%1 sitemap --help' for usage."_s.arg(
                                    arguments.first()));
    const QString formatName = command.parser.isSet(format) ? command.parser.value(format) : u"txt"_s;
    if (formatName != u"txt"_s && formatName != u"xml"_s)
        return Fail(UsageError, u"landing-pages: --format takes txt or xml, not \"%1\"."_s.arg(formatName));
    if (command.parser.isSet(lastmod) && formatName != u"xml"_s)
        return Fail(UsageError, u"landing-pages: --lastmod needs --format xml: sitemap.txt has no room for it."_s);
    Settings settings;
    if (auto done = command.Resolve(settings))
        return *done;
    if (const QString problem = CheckSiteRoot(settings.SiteRoot); !problem.isEmpty())
        return Fail(UsageError, u"landing-pages: "_s + problem);

    SitemapRequest request;
    request.SiteRoot = settings.SiteRoot.value;
    request.BaseUrl = settings.SiteBaseUrl.value;
    request.Directory = command.parser.value(command.directory);
    request.Format = formatName == u"xml"_s ? SitemapFormat::Xml : SitemapFormat::Text;
    request.LastModified = command.parser.isSet(lastmod);
    request.KeepOldWhenNoFolderRead = !command.parser.isSet(allowEmpty);
    // Unlike the window, a script wants to hear of a folder it expected, and
    // still gets the sitemap of the others. The paths go out as the window's
    // ListBox1 gets them, bytes untouched.
    const SitemapOutcome outcome = WriteSitemap(request, [](const PageFolder &folder, const FolderScan &scan) {
        if (scan.Error != 0)
            Print(stderr, u"landing-pages: warning: skipping folder \"%1\": %2\n"_s.arg(
                              QFile::decodeName(folder.Path), SystemText(scan.Error)));
        for (qsizetype i = 0; i < scan.Names.size(); ++i) {
            const QByteArrayView name = scan.Names.Name(i);
            std::fwrite(folder.Prefix.constData(), 1, static_cast<size_t>(folder.Prefix.size()), stdout);
            std::fputc('/', stdout);
            std::fwrite(name.data(), 1, static_cast<size_t>(name.size()), stdout);
            std::fputc('\n', stdout);
        }
    });
    const QString fileName = SitemapFileName(request.Directory, request.Format);
    if (!outcome.Written && !outcome.Failure)
        return Fail(WorkFailed, u"landing-pages: none of the page folders under SiteRoot \"%1\" could be read;"
                                " \"%2\" was left as it was (--allow-empty writes an empty sitemap)"_s.arg(
                                    settings.SiteRoot.value, FullPath(fileName)));
    for (const QString &warning : outcome.Warnings)
        Print(stderr, u"landing-pages: warning: %1\n"_s.arg(warning));
    if (request.Format == SitemapFormat::Text && outcome.Pages > SitemapUrlLimit)
        Print(stderr, u"landing-pages: warning: \"%1\" lists %2 pages, more than the %3 search engines take from"
                      " one sitemap file; --format xml splits them\n"_s.arg(FullPath(fileName))
                          .arg(outcome.Pages)
                          .arg(SitemapUrlLimit));
    return Finish(outcome.Failure);
}

} // namespace

int RunCommandLine(const QStringList &arguments)
{
    const QString command = arguments.value(1);
    const QStringList rest = arguments.mid(1);
    if (command == u"-h"_s || command == u"--help"_s || command == u"help"_s) {
        std::fputs(Usage, stdout);
        return Success;
    }
    if (command == u"-v"_s || command == u"--version"_s) {
        Print(stdout, u"landing-pages %1\n"_s.arg(QCoreApplication::applicationVersion()));
        return Success;
    }
    if (command == u"page"_s)
        return RunPage(rest);
    if (command == u"generate"_s)
        return RunGenerate(rest);
    if (command == u"sitemap"_s)
        return RunSitemap(rest);
    std::fputs(Usage, stderr);
    return Fail(UsageError, u"Unknown command \"%1\"."_s.arg(command));
}
