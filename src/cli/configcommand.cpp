#include "cli/configcommand.h"

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int Success = 0;
constexpr int WorkFailed = 1;
constexpr int UsageError = 2;

void Print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

// Every line of message, prefixed as all of the program's error lines are.
int Fail(int status, const QString &message)
{
    std::fflush(stdout);
    QString text;
    for (const QString &line : message.split(u'\n'))
        text += u"landing-pages: "_s + line + u'\n';
    Print(stderr, text);
    return status;
}

int Finish()
{
    return std::fflush(stdout) == 0 && !std::ferror(stdout)
        ? Success
        : Fail(WorkFailed, u"cannot write to standard output"_s);
}

} // namespace

QCommandLineOption SettingOption(const SettingDescription &setting)
{
    return QCommandLineOption(QString::fromLatin1(setting.option),
                              u"%1: %2."_s.arg(setting.Name(), QString::fromUtf8(setting.help)),
                              QString::fromLatin1(setting.valueName));
}

QCommandLineOption SettingOption(QStringView name)
{
    const SettingDescription *setting = FindSetting(name);
    Q_ASSERT(setting != nullptr);
    return SettingOption(*setting);
}

QList<SettingOverride> SettingOverrides(const QCommandLineParser &parser)
{
    // Only the options a command declares can have been given.
    const QStringList given = parser.optionNames();
    QList<SettingOverride> overrides;
    for (const SettingDescription &setting : SettingDescriptions()) {
        const QString option = QString::fromLatin1(setting.option);
        if (given.contains(option))
            overrides.append({setting.Name(), parser.value(option), u"command line --%1"_s.arg(option)});
    }
    return overrides;
}

int RunConfig(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"landing-pages config [KEY [VALUE]]: show the settings, or change one in the settings file.\n"
        "With no KEY, prints every setting as NAME=VALUE (SOURCE), one a line; with KEY, its value;\n"
        "with KEY and VALUE, checks VALUE and writes it into the settings file, keeping the rest of the file."_s);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({u"h"_s, u"help"_s}, u"Show this help."_s);
    const QCommandLineOption config(u"config"_s, u"Use FILE instead of %1."_s.arg(Settings::DefaultConfigPath()),
                                    u"FILE"_s);
    parser.addOptions({help, config});
    for (const SettingDescription &setting : SettingDescriptions())
        parser.addOption(SettingOption(setting));
    parser.addPositionalArgument(u"KEY"_s, u"A setting's name."_s, u"[KEY"_s);
    parser.addPositionalArgument(u"VALUE"_s, u"Its new value."_s, u"[VALUE]]"_s);

    const QString usageHint = u"run 'landing-pages config --help' for usage"_s;
    if (!parser.parse(arguments))
        return Fail(UsageError, u"%1; %2."_s.arg(parser.errorText(), usageHint));
    if (parser.isSet(help)) {
        // QCommandLineParser names the program by its path and not the command.
        const QString text = parser.helpText();
        Print(stdout, u"Usage: landing-pages config [options] [KEY [VALUE]]"_s + text.mid(text.indexOf(u'\n')));
        return Finish();
    }
    const QStringList values = parser.positionalArguments();
    if (values.size() > 2)
        return Fail(UsageError, u"config takes at most KEY and VALUE; %1."_s.arg(usageHint));
    std::optional<QString> named;
    if (parser.isSet(config))
        named = parser.value(config);

    if (values.size() == 2) {
        SettingsFile file(named.value_or(Settings::DefaultConfigPath()));
        if (named && named->isEmpty())
            return Fail(UsageError, u"the settings file's name is empty"_s);
        const QString source = u"command line"_s;
        if (QString problem = file.Check(values[0], values[1], source); !problem.isEmpty())
            return Fail(UsageError, problem);
        if (QString problem = file.Save(values[0], values[1], source); !problem.isEmpty())
            return Fail(WorkFailed, problem);
        return Success;
    }

    const SettingDescription *wanted = nullptr;
    if (values.size() == 1 && (wanted = FindSetting(values[0])) == nullptr)
        return Fail(UsageError, UnknownSettingMessage(values[0]));
    Settings settings;
    if (QString problem = settings.Load(named, SettingOverrides(parser)); !problem.isEmpty())
        return Fail(UsageError, problem);
    if (wanted != nullptr) {
        Print(stdout, settings[*wanted].value + u'\n');
        return Finish();
    }
    QString listing;
    for (const SettingDescription &setting : SettingDescriptions())
        listing += u"%1=%2 (%3)\n"_s.arg(setting.Name(), settings[setting].value, settings[setting].source);
    Print(stdout, listing);
    return Finish();
}
