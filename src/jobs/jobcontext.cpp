#include "jobs/jobcontext.h"

#include "data/datafolder.h"

CheckedSettings LoadJobSettings(const SettingsSource &source, QStringView command)
{
    CheckedSettings checked;
    checked.Failure = checked.Value.Load(source.NamedFile, source.Overrides);
    if (!checked.Failure)
        checked.Failure = command.isEmpty() ? checked.Value.Validate() : checked.Value.ValidateFor(command);
    return checked;
}

JobContextResult LoadJobContext(const JobSettings &settings, QStringView command, bool withData)
{
    JobContextResult result;
    if (const auto *source = std::get_if<SettingsSource>(&settings)) {
        CheckedSettings checked = LoadJobSettings(*source, command);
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
        SiteDataResult data = LoadSiteData(result.Context.Values.DataFolder.value, result.Context.Data);
        result.Warnings = std::move(data.Warnings);
        if (data.Failure)
            result.Failure = data.Failure->As(FailureKind::Usage);
    }
    return result;
}
