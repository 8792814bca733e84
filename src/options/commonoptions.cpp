/*
 * Turns the options shared by the window and the commands into one CommonValues.
 * ParseSharedOptions registers and parses them, then hands over to TakeCommonValues, which settles
 * the folder, the settings file and the single settings in that order and stops at the first
 * failure. MakeSettingOptions and TakeCommonValues both walk SettingDescriptions(), so a setting
 * described there with an option name is both offered and read.
 */
#include "options/commonoptions.h"

#include "core/escaping.h"
#include "core/failure.h"
#include "core/systemtext.h"
#include "options/arguments.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cerrno>

using namespace Qt::StringLiterals;

// ConfigNamed stays false, so Source() passes on no file name even though ConfigPath is filled.
CommonValues DefaultCommonValues()
{
    CommonValues values;
    values.ConfigPath = Settings::DefaultConfigPath();
    return values;
}

MaybeFailure TakeCommonValues(const QCommandLineParser &parser, const CommonOptions &options, CommonValues &values)
{
    // Starting afresh keeps nothing from an earlier call. After a failure, values may be filled in
    // part and should not be used.
    values = DefaultCommonValues();
    if (parser.isSet(options.Directory)) {
        const QString typed = parser.value(options.Directory);
        // An empty Directory means the current folder, so an empty name has to be refused rather
        // than passed on.
        if (typed.isEmpty())
            return Failure::Usage(
                QCoreApplication::translate("CommandLine", "-C needs a folder name, not an empty one"));
        // HomeExpanded needs the text as typed, so it runs before UsablePath, which may put a
        // /proc/self/fd name in its place. Messages show typed for the same reason.
        const QString path = UsablePath(HomeExpanded(typed));
        if (path.isEmpty() || !QFileInfo(path).exists())
            return Failure::Usage(QCoreApplication::translate("CommandLine", "no such folder: %1").arg(Escaped(typed)));
        if (!QFileInfo(path).isDir())
            return Failure::Usage(QCoreApplication::translate("CommandLine", "not a folder: %1").arg(Escaped(typed)));
        values.Directory = path;
    }

    values.ConfigNamed = parser.isSet(options.Config);
    if (values.ConfigNamed) {
        const QString typed = parser.value(options.Config);
        // A path that decodes cleanly is not opened here, so a missing file of that kind passes
        // this point unreported.
        values.ConfigPath = UsablePath(typed);
        if (values.ConfigPath.isEmpty())
            return Failure::Usage(QCoreApplication::translate("CommandLine", "cannot read settings file \"%1\": %2")
                                      .arg(Escaped(typed), SystemText(errno)));
    }

    for (const SettingDescription &setting : SettingDescriptions()) {
        // A null option gives a null name, which does no harm; the pointer is tested before the
        // parser is asked about it.
        const QString name = QString::fromLatin1(setting.option);
        if (setting.option == nullptr || !parser.isSet(name))
            continue;
        // When an option is given more than once, the parser returns its last value.
        QString value = parser.value(name);
        // Folders may hold bytes that are not UTF-8, as paths can; the other settings are text and
        // may not.
        if (setting.folder) {
            const QString path = UsablePath(value);
            // A folder that cannot be opened is reported when it is used.
            if (!path.isEmpty())
                value = path;
        } else if (HasUndecodableBytes(value)) {
            return Failure::Usage(QCoreApplication::translate("CommandLine", "--%1 is not valid UTF-8").arg(name));
        }
        // The third text records where the value came from, such as "command line --base-url".
        values.Overrides.append(
            {setting.Name(), value, QCoreApplication::translate("CommandLine", "command line --%1").arg(name)});
    }
    return std::nullopt;
}

QList<QCommandLineOption> MakeSettingOptions()
{
    QList<QCommandLineOption> options;
    // Settings without an option name get no option and can't be set from the command line.
    for (const SettingDescription &setting : SettingDescriptions())
        if (setting.option != nullptr)
            options.append(QCommandLineOption(
                QString::fromLatin1(setting.option),
                u"%1: %2."_s.arg(setting.Name(), QCoreApplication::translate("Settings", setting.help)),
                QString::fromLatin1(setting.valueName)));
    return options;
}

MaybeFailure ParseSharedOptions(const QStringList &arguments, QCommandLineParser &parser, const CommonOptions &options,
                                CommonValues &values)
{
    // In this mode -Cout means -C with the value "out", not a long option called "Cout".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.addOptions(options.All());
    // parse() reports errors by its return value and never exits, which leaves --help and
    // --version to the caller.
    if (!parser.parse(arguments))
        return Failure::Usage(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return Failure::Usage(QCoreApplication::translate("CommandLine", "unexpected argument %1")
                                  .arg(Quoted(parser.positionalArguments().constFirst())));
    return TakeCommonValues(parser, options, values);
}
