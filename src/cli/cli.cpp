#include "cli/cli.h"

#include "core/failure.h"
#include "core/replacefile.h"
#include "core/settings.h"
#include "cli/datacommand.h"
#include "data/datafolder.h"
#include "generators/batches.h"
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
    "  sitemap                      sitemap.txt for the pages under SiteRoot (Button4)\n"
    "  data export DIR              the built-in site data as files to edit (use with --data DIR)\n"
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

// --data DIR, on the commands that write pages: the DataFolder setting.
const QCommandLineOption DataOption{u"data"_s,
                                    u"DataFolder: read the site's data from the files in DIR (see 'landing-pages"
                                    " data export')."_s,
                                    u"DIR"_s};

// The site's data: the files of --data or DataFolder, else the built-in tables.
// Exit status 2 when the files are not sound.
std::optional<int> LoadData(const CommandParser &command, Settings &settings, SiteData &data)
{
    if (command.parser.isSet(DataOption))
        settings.DataFolder = {command.parser.value(DataOption), u"command line --data"_s};
    if (MaybeFailure failure = LoadSiteData(settings.DataFolder.value, data))
        return Fail(UsageError, u"landing-pages: "_s + failure->CommandLine);
    return std::nullopt;
}

int RunPage(const QStringList &arguments)
{
    CommandParser command(u"landing-pages page TITLE SQLKEY BASENAME: write one landing page, BASENAME.php."_s);
    command.parser.addOptions({command.creditUrl, DataOption});
    command.parser.addPositionalArgument(u"TITLE"_s, u"The search phrase ($chave)."_s);
    command.parser.addPositionalArgument(u"SQLKEY"_s, u"The database key ($chave_sql)."_s);
    command.parser.addPositionalArgument(u"BASENAME"_s, u"The file name without \".php\"."_s);
    if (auto done = command.Parse(arguments))
        return *done;
    const QStringList values = command.parser.positionalArguments();
    if (values.size() != 3)
        return Fail(UsageError, u"page takes TITLE, SQLKEY and BASENAME; run '%1 page --help' for usage."_s.arg(
                                    arguments.first()));
    Settings settings;
    if (auto done = command.Resolve(settings))
        return *done;
    SiteData data;
    if (auto done = LoadData(command, settings, data))
        return *done;
    PageOutput output = command.Output(settings);
    output.Template = data.Template;
    CheckedPages pages;
    // Nothing is written unless the page is sound: exit status 2.
    if (MaybeFailure failure = CheckPages({Page{values[0].toUtf8(), values[1].toUtf8(), values[2].toUtf8(), {}}},
                                          output.Directory, pages, {u"TITLE"_s, u"SQLKEY"_s, u"BASENAME"_s}))
        return Fail(UsageError, u"landing-pages: "_s + failure->CommandLine);
    return Finish(WritePages(output, pages));
}

int RunGenerate(const QStringList &arguments)
{
    CommandParser command(u"landing-pages generate BATCH: write a batch of landing pages.\n"
                          "BATCH is town-road (every place whose batches name it, or the first --places N),"
                          " towns (likewise) or keywords."_s);
    command.parser.addOptions({command.creditUrl, DataOption});
    const QCommandLineOption places(u"places"_s, u"How many places of the batch to use, from the first."_s,
                                    u"N"_s);
    command.parser.addOption(places);
    command.parser.addPositionalArgument(u"BATCH"_s, u"town-road, towns or keywords."_s);
    if (auto done = command.Parse(arguments))
        return *done;
    const QStringList values = command.parser.positionalArguments();
    const Batch *batch = FindBatch(values.value(0));
    if (values.size() != 1 || batch == nullptr)
        return Fail(UsageError, u"generate takes one batch: town-road, towns or keywords."_s);

    int placeCount = 0; // all
    if (command.parser.isSet(places)) {
        bool number = false;
        placeCount = command.parser.value(places).toInt(&number);
        if (!number || placeCount < 1 || batch->Variants == nullptr)
            return Fail(UsageError, u"--places takes a number from 1, for town-road and towns."_s);
    }
    Settings settings;
    if (auto done = command.Resolve(settings))
        return *done;
    SiteData data;
    if (auto done = LoadData(command, settings, data))
        return *done;
    if (placeCount > PlaceCount(data, *batch))
        return Fail(UsageError, u"--places takes a number from 1 to %1 for %2."_s.arg(PlaceCount(data, *batch))
                                    .arg(values.first()));
    PageOutput output = command.Output(settings);
    output.Template = data.Template;
    CheckedPages pages;
    if (MaybeFailure failure = PrepareBatch(data, *batch, placeCount, output.Directory, pages))
        return Fail(UsageError, u"landing-pages: "_s + failure->CommandLine);
    return Finish(WritePages(output, pages));
}

int RunSitemap(const QStringList &arguments)
{
    CommandParser command(u"landing-pages sitemap: write sitemap.txt for the pages found under SiteRoot."_s);
    command.parser.addOptions({command.siteRoot, command.baseUrl});
    if (auto done = command.Parse(arguments))
        return *done;
    if (!command.parser.positionalArguments().isEmpty())
        return Fail(UsageError, u"sitemap takes no arguments; run '%1 sitemap --help' for usage."_s.arg(
                                    arguments.first()));
    Settings settings;
    if (auto done = command.Resolve(settings))
        return *done;

    // Unlike the window, a script wants to hear of a folder it expected, and
    // still gets the sitemap of the others.
    QByteArrayList found;
    for (const PageFolder &folder : PageFolders(settings.SiteRoot.value)) {
        FolderScan scan = AddPhpFiles(folder.Path, folder.Prefix);
        if (scan.Error != 0)
            Print(stderr, u"landing-pages: warning: skipping folder \"%1\": %2\n"_s.arg(
                              QFile::decodeName(folder.Path), QString::fromLocal8Bit(std::strerror(scan.Error))));
        found += std::move(scan.Found);
    }

    // The paths as the window's ListBox1 gets them, bytes untouched, in one write.
    QByteArray listing;
    qsizetype size = 0;
    for (const QByteArray &path : found)
        size += path.size() + 1;
    listing.reserve(size);
    for (const QByteArray &path : found)
        listing.append(path).append('\n');
    std::fwrite(listing.constData(), 1, static_cast<size_t>(listing.size()), stdout);

    const QString fileName = SitemapFileName(command.parser.value(command.directory));
    return Finish(ReplaceFile(fileName, SitemapText(settings.SiteBaseUrl.value.toUtf8(), found)));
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
    if (command == u"data"_s)
        return RunDataCommand(rest);
    std::fputs(Usage, stderr);
    return Fail(UsageError, u"Unknown command \"%1\"."_s.arg(command));
}
