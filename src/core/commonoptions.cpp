#include "core/commonoptions.h"

#include "core/arguments.h"
#include "core/failure.h"

#include <QFileInfo>

#include <cerrno>

using namespace Qt::StringLiterals;

std::optional<QString> TakeCommonValues(const QCommandLineParser &parser, const CommonOptions &options,
                                        CommonValues &values)
{
    values = {};
    if (parser.isSet(options.Directory)) {
        const QString typed = parser.value(options.Directory);
        if (typed.isEmpty())
            return u"-C needs a folder name, not an empty one"_s;
        const QString path = UsablePath(typed);
        if (path.isEmpty() || !QFileInfo(path).exists())
            return u"no such folder: %1"_s.arg(typed);
        if (!QFileInfo(path).isDir())
            return u"not a folder: %1"_s.arg(typed);
        values.Directory = path;
    }

    values.ConfigNamed = parser.isSet(options.Config);
    values.ConfigPath = Settings::DefaultConfigPath();
    if (values.ConfigNamed) {
        const QString typed = parser.value(options.Config);
        values.ConfigPath = UsablePath(typed);
        if (values.ConfigPath.isEmpty())
            return u"cannot read settings file \"%1\": %2"_s.arg(typed, SystemText(errno));
    }

    for (const SettingDescription &setting : SettingDescriptions()) {
        const QString name = QString::fromLatin1(setting.option);
        if (setting.option == nullptr || !parser.isSet(name))
            continue;
        QString value = parser.value(name);
        if (setting.folder) {
            const QString path = UsablePath(value);
            // A folder that cannot be opened is reported when it is used.
            if (!path.isEmpty())
                value = path;
        } else if (HasUndecodableBytes(value)) {
            return u"--%1 is not valid UTF-8"_s.arg(name);
        }
        values.Overrides.append({setting.Name(), value, u"command line --%1"_s.arg(name)});
    }
    return std::nullopt;
}

QList<QCommandLineOption> MakeSettingOptions()
{
    QList<QCommandLineOption> options;
    for (const SettingDescription &setting : SettingDescriptions())
        if (setting.option != nullptr)
            options.append(QCommandLineOption(QString::fromLatin1(setting.option),
                                          u"%1: %2."_s.arg(setting.Name(), QString::fromUtf8(setting.help)),
                                          QString::fromLatin1(setting.valueName)));
    return options;
}

std::optional<QString> LoadSettings(const CommonValues &values, Settings &settings)
{
    const QString problem
        = settings.Load(values.ConfigNamed ? std::optional(values.ConfigPath) : std::nullopt, values.Overrides);
    if (!problem.isEmpty())
        return problem;
    return std::nullopt;
}

std::optional<QString> ParseSharedOptions(const QStringList &arguments, QCommandLineParser &parser,
                                          const CommonOptions &options, CommonValues &values)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.addOptions(options.All());
    if (!parser.parse(arguments))
        return parser.errorText();
    if (!parser.positionalArguments().isEmpty())
        return u"unexpected argument \"%1\""_s.arg(parser.positionalArguments().constFirst());
    return TakeCommonValues(parser, options, values);
}
