#include "jobs/jobcontext.h"

#include "core/escaping.h"
#include "core/translation.h"
#include "data/datafolder.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

QString ValueClauses(const QStringList &clauses)
{
    QStringList said = clauses;
    if (!said.isEmpty())
        said.first() = QCoreApplication::translate("CommandLine", "%1 (the default)").arg(said.first());
    return said.join(QStringLiteral("; ")) + u'.';
}

bool NoSettingsFile(const SettingsSource &source)
{
    if (source.NamedFile)
        return false;
    // A dangling link or a file that cannot be read still counts as there:
    // reading it says what is wrong, and a note would only mislead.
    const auto exists = [](const QString &path) { return QFileInfo(path).exists() || QFileInfo(path).isSymLink(); };
    if (exists(Settings::DefaultConfigPath()))
        return false;
    const QStringList system = Settings::SystemConfigPaths();
    return std::none_of(system.begin(), system.end(), exists);
}

QStringList BuiltInSettingNotes(const SettingsSource &source, const Settings &values, QStringView command)
{
    const std::optional<SettingUse> use = SettingUseOf(command);
    if (!use || !NoSettingsFile(source))
        return {};
    const Settings defaults = Settings::Defaults();
    QStringList notes;
    for (const SettingDescription &setting : SettingDescriptions()) {
        const SettingValue &value = values[setting];
        // An empty built-in value (a folder) means "the usual place": nothing to set.
        if (!setting.UsedBy(*use) || value.value.isEmpty() || value.source != defaults[setting].source)
            continue;
        notes << QCoreApplication::translate("CommandLine",
                                             "%1 is the built-in example %2, as there is no settings file yet;"
                                             " set it with: landing-pages config %1 %3")
                     .arg(setting.Name(), Quoted(value.value), Placeholder(QString::fromLatin1(setting.valueName)));
    }
    return notes;
}

QStringList JobResult::AllWarnings() const
{
    QStringList all;
    for (const QString &path : Windows1252Files)
        all << Windows1252Warning(path);
    return all + Warnings;
}

CheckedSettings LoadJobSettings(const SettingsSource &source, QStringView command)
{
    CheckedSettings checked;
    checked.Failure = checked.Value.Load(source.NamedFile, source.Overrides);
    // The one place a folder's "~" becomes the home folder: every job and the
    // window work with the expanded folder, and their messages name it.
    checked.Value = checked.Value.HomeExpanded();
    if (!checked.Failure)
        checked.Failure = command.isEmpty() ? checked.Value.Validate() : checked.Value.ValidateFor(command);
    return checked;
}

JobContextResult LoadJobContext(const JobSettings &settings, QStringView command, bool withData,
                                const DataFileChoice &files)
{
    JobContextResult result;
    if (const auto *source = std::get_if<SettingsSource>(&settings)) {
        CheckedSettings checked = LoadJobSettings(*source, command);
        result.Notes = BuiltInSettingNotes(*source, checked.Value, command);
        if (checked.Failure) {
            result.Failure = checked.Failure;
            return result;
        }
        result.Context.Values = std::move(checked.Value);
    } else {
        result.Context.Values = std::get<Settings>(settings);
    }
    // Read on every run and every press, so an edit shows at once; files that
    // are not sound stop the job before any page.
    if (withData) {
        SiteDataResult data = LoadSiteData(result.Context.Values.DataFolder.value, result.Context.Data, files);
        result.Windows1252Files = std::move(data.Windows1252Files);
        result.Notes += data.Notes;
        if (data.Failure)
            result.Failure = data.Failure->As(FailureKind::Usage);
    }
    return result;
}
