/*
 * Turns the options shared by several programs or commands into CommonValues and those into
 * Settings. ParseSharedOptions parses and hands over to TakeCommonValues, which checks folder and
 * paths and collects overrides; LoadSettings later lays these over the defaults and the settings
 * file. Each function returns an error text, or nothing when all went well.
 */
#include "core/commonoptions.h"

#include "core/arguments.h"
#include "core/failure.h"

#include <QFileInfo>

#include <cerrno>

using namespace Qt::StringLiterals;

std::optional<QString> TakeCommonValues(const QCommandLineParser &parser, const CommonOptions &options,
                                        CommonValues &values)
{
    // Drops what an earlier call left, so Directory stays empty unless -C is given.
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

    // Goes on to LoadFile along with the path, so that it can tell a file the user named from the
    // default one.
    values.ConfigNamed = parser.isSet(options.Config);
    values.ConfigPath = Settings::DefaultConfigPath();
    if (values.ConfigNamed) {
        const QString typed = parser.value(options.Config);
        values.ConfigPath = UsablePath(typed);
        if (values.ConfigPath.isEmpty())
            return u"cannot read settings file \"%1\": %2"_s.arg(typed, SystemText(errno));
    }

    // LoadSettings compares against these same setting names; a new pair here needs a branch
    // there, or its value is silently lost.
    const std::pair<const QCommandLineOption *, QString> settingOptions[] = {
        {&options.CreditUrl, u"CreditSiteUrl"_s},
        {&options.BaseUrl, u"SiteBaseUrl"_s},
        {&options.SiteRoot, u"SiteRoot"_s},
    };
    for (const auto &[option, setting] : settingOptions) {
        if (!parser.isSet(*option))
            continue;
        const QString name = option->names().constLast();
        QString value = parser.value(*option);
        if (setting == u"SiteRoot"_s) {
            // When no usable path comes back, the value stays as typed and is not refused here.
            const QString path = UsablePath(value);
            // A folder that cannot be opened is reported when it is used.
            if (!path.isEmpty())
                value = path;
        } else if (HasUndecodableBytes(value)) {
            return u"--%1 is not valid UTF-8"_s.arg(name);
        }
        values.Overrides.append({setting, {value, u"command line --%1"_s.arg(name)}});
    }
    return std::nullopt;
}

std::optional<QString> LoadSettings(const CommonValues &values, Settings &settings)
{
    settings = Settings::Defaults();
    QString problem = settings.LoadFile(values.ConfigPath, values.ConfigNamed);
    // Comes after the file, so the command line wins. It also runs when the file had a problem, so
    // settings hold the overrides even if an error is returned.
    for (const auto &[name, value] : values.Overrides) {
        if (name == u"CreditSiteUrl"_s)
            settings.CreditSiteUrl = value;
        else if (name == u"SiteBaseUrl"_s)
            settings.SiteBaseUrl = value;
        else if (name == u"SiteRoot"_s)
            settings.SiteRoot = value;
    }
    if (!problem.isEmpty())
        return problem;
    return std::nullopt;
}

std::optional<QString> ParseSharedOptions(const QStringList &arguments, QCommandLineParser &parser,
                                          const CommonOptions &options, CommonValues &values)
{
    // In this mode "-Cpages" is -C with the value "pages", not a long option named "Cpages".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.addOptions(options.All());
    if (!parser.parse(arguments))
        return parser.errorText();
    if (!parser.positionalArguments().isEmpty())
        return u"unexpected argument \"%1\""_s.arg(parser.positionalArguments().constFirst());
    return TakeCommonValues(parser, options, values);
}
