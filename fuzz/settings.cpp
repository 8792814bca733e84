// A settings file as the commands, the window and the config command read it:
// the strict reader and every setting's check (Settings::LoadFile, then
// Validate), the reading past its mistakes that the settings dialog shows,
// the mistake it names, and, for a file that reads cleanly, the config
// command's change of one key, after which the file must still read cleanly
// and give the new value and the others' as they were.
#include "core/settings.h"
#include "core/settingsfile.h"
#include "fuzzscratch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QString path;

void Expect(bool holds, const char *what)
{
    if (!holds) {
        fprintf(stderr, "settings: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzScratch::StartQt(argc, argv);
    path = FuzzScratch::Folder() + QStringLiteral("/landing-pages.ini");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzScratch::Write(path, QByteArrayView(data, static_cast<qsizetype>(size)));
    Settings settings = Settings::Defaults();
    const MaybeFailure failure = settings.LoadFile(path, true);
    if (!failure) {
        (void)settings.Validate();
        (void)settings.HomeExpanded().Validate();
    }
    Settings past = Settings::Defaults();
    past.LoadFilePastMistakes(path);
    (void)past.Validate();
    const SettingsFileMistake mistake = SettingsFile::FindMistake(path);
    Expect(mistake.Failure.has_value() == failure.has_value(), "the dialog and the commands disagree on a mistake");
    if (failure)
        return 0;

    // One setting changed to its built-in value, the one chosen by the size.
    const auto descriptions = SettingDescriptions();
    const SettingDescription &setting = descriptions[size % descriptions.size()];
    const QString value = QString::fromUtf8(setting.builtIn);
    if (SettingsFile(path).Save(setting.Name(), value, {}))
        return 0;
    Settings changed = Settings::Defaults();
    Expect(!changed.LoadFile(path, true), "a changed file no longer reads cleanly");
    for (const SettingDescription &other : descriptions)
        Expect(changed[other].value == (&other == &setting ? value : settings[other].value),
               "a changed file does not give the new value and the others as they were");
    return 0;
}
