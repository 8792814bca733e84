#include "cli/configcommand.h"

#include "cli/help.h"
#include "core/exitstatus.h"
#include "jobs/jobcontext.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

// config [KEY [VALUE]]: the settings as every command gets them, or one of
// them changed in the settings file. Exit status 2 for an unknown key, a bad
// value or a settings file with mistakes; 1 when the file cannot be written.
int ConfigCommand::Run(Invocation &run) const
{
    return RunConfig(run);
}

int RunConfig(Invocation &run)
{
    const QStringList &values = run.Arguments;
    if (values.size() > 2)
        return Fail(
            UsageError,
            {QCoreApplication::translate("CommandLine", "config takes at most KEY and VALUE"), HelpHint(run.Command)});
    if (!values.isEmpty() && FindSetting(values[0]) == nullptr)
        return Fail(UsageError, {UnknownSettingMessage(values[0])});

    if (values.size() == 2) {
        SettingsFile file(run.Values.ConfigPath);
        const QString source = QCoreApplication::translate("CommandLine", "command line");
        if (const MaybeFailure failure = file.Check(values[0], values[1], source))
            return Fail(UsageError, failure->CommandLine.split(u'\n'));
        // Checked just before: what goes wrong now is the writing's, whatever
        // its kind (another run may have changed the file meanwhile).
        if (const MaybeFailure failure = file.Save(values[0], values[1], source))
            return Fail(WorkFailed, {failure->CommandLine});
        return Success;
    }

    // config uses no setting: nothing is checked but the file itself. The
    // values are shown as typed, "~" and all; the jobs expand it.
    Settings settings;
    const SettingsSource source = run.Values.Source();
    if (const MaybeFailure failure = settings.Load(source.NamedFile, source.Overrides))
        return run.Out.Finish(failure);
    if (values.size() == 1) {
        run.Out.Line(settings[*FindSetting(values[0])].value);
    } else {
        for (const SettingDescription &setting : SettingDescriptions())
            run.Out.Line(u"%1=%2 (%3)"_s.arg(setting.Name(), settings[setting].value, settings[setting].source));
    }
    return run.Out.Finish(std::nullopt, ListOutput::Listing::Answer);
}
