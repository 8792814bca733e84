// The settings table, the deployment's settings and the checks of their
// values. The settings file's own reader and writer is settingsfile.cpp.

#include "core/settings.h"

#include "core/escaping.h"
#include "core/failure.h"
#include "core/publishurl.h"
#include "core/settingsfile_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// Asked for when needed: translations are loaded after static initialisation.
QString BuiltInSource()
{
    return QCoreApplication::translate("Settings", "built-in default");
}

// The one place a setting is described. A new setting is one more entry
// (and a field of Settings for the code that uses it).
const auto descriptions = std::to_array<SettingDescription>({
    {"SiteBaseUrl", "https://www.example.com/", CheckSiteBaseUrl,
     QT_TRANSLATE_NOOP("Settings", "the site's public root address, ending in \"/\""),
     QT_TRANSLATE_NOOP("Settings", "Site address"), "base-url", "URL", SettingUse::Sitemap, false,
     &Settings::SiteBaseUrl},
    {"CreditSiteUrl", "https://www.example.com", CheckCreditSiteUrl,
     QT_TRANSLATE_NOOP("Settings",
                       "the address of the credits link in the footer of every page: protocol and domain, no"
                       " trailing \"/\""),
     QT_TRANSLATE_NOOP("Settings", "Credits link"), "credit-url", "URL", SettingUse::Page | SettingUse::Generate, false,
     &Settings::CreditSiteUrl},
    {"SiteRoot", "d:/ubo/zelvora/site/", CheckSiteRoot,
     QT_TRANSLATE_NOOP("Settings", "the folder holding the site's page folders"),
     QT_TRANSLATE_NOOP("Settings", "Site folder"), "site-root", "DIR", SettingUse::Sitemap | SettingUse::Publish, true,
     &Settings::SiteRoot},
    // The window's own: the command line says -C instead.
    {"PageFolder", "", CheckFolderName,
     QT_TRANSLATE_NOOP("Settings",
                       "the folder the window writes pages and sitemap.txt into; empty: the current folder"),
     QT_TRANSLATE_NOOP("Settings", "Page folder"), nullptr, "DIR", SettingUse::Window, true, &Settings::PageFolder},
    {"DataFolder", "", CheckFolderName,
     QT_TRANSLATE_NOOP("Settings",
                       "the folder of the site's data files, or their workbook (a name ending in .ods; see data"
                       " export); empty: the built-in data"),
     QT_TRANSLATE_NOOP("Settings", "Data folder"), "data", "DIR", SettingUse::Page | SettingUse::Generate, true,
     &Settings::DataFolder},
    {"PublishUrl", "", CheckPublishUrl,
     QT_TRANSLATE_NOOP(
         "Settings",
         "the server folder publish copies SiteRoot's pages into: sftp://, ftps:// or ftp://user@host/path/"),
     QT_TRANSLATE_NOOP("Settings", "Publish address"), "publish-url", "URL", SettingUse::Publish, false,
     &Settings::PublishUrl},
});

// Characters that would break out of an HTML attribute or an XML element,
// or split the address.
bool HasForbiddenCharacter(const QString &value)
{
    for (const QChar c : value) {
        if (c == u'"' || c == u'\'' || c == u'<' || c == u'>' || c.isSpace() || c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

// Returns the URL when value is an absolute http or https address with a host
// and with no user, query or fragment; otherwise an invalid URL.
QUrl ParseWebAddress(const QString &value)
{
    const QUrl url(value, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != u"http"_s && scheme != u"https"_s) || url.host().isEmpty()
        || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()
        || !value.startsWith(scheme + u"://"_s))
        return {};
    return url;
}

QString FileSource(const QString &path)
{
    return QCoreApplication::translate("Settings", "settings file %1").arg(Escaped(path));
}

QString SystemFileSource(const QString &path)
{
    return QCoreApplication::translate("Settings", "system settings file %1").arg(Escaped(path));
}

// The settings file's place under one configuration folder.
QString ConfigFileIn(const QString &folder)
{
    return QDir::cleanPath(folder + u"/landing-pages/landing-pages.ini"_s);
}

// An environment variable's bytes as a path, as the file system takes them.
QString PathVariable(const char *name)
{
    return QFile::decodeName(qgetenv(name));
}

// Reads path into settings, each value's source named by source; past its
// mistakes, the values of its sound lines.
MaybeFailure LoadInto(Settings &settings, const QString &path, bool required, const QString &source,
                      bool pastMistakes = false)
{
    QByteArray bytes;
    bool exists = false;
    if (MaybeFailure problem = SettingsFileParts::ReadSettingsBytes(path, bytes, exists))
        return exists || required ? problem : std::nullopt;
    const SettingsFileParts::ParsedFile parsed = SettingsFileParts::ParseSettings(path, bytes);
    if (parsed.failure && !pastMistakes)
        return parsed.failure;
    for (const SettingsFileParts::FileEntry &entry : parsed.entries)
        settings[*entry.setting] = {entry.value, source};
    return std::nullopt;
}

} // namespace

// Below U+0020, U+007F, and the C1 range U+0080-U+009F.
bool SettingsFileParts::HasControlCharacter(QStringView value)
{
    return std::any_of(value.begin(), value.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

using SettingsFileParts::HasControlCharacter;

QString SettingsFileParts::InvalidValueMessage(const QString &name, const QString &quoted, const QString &source,
                                               const QString &reason)
{
    if (source.isEmpty())
        return QCoreApplication::translate("Settings", "Invalid %1 %2: %3").arg(name, quoted, reason);
    return QCoreApplication::translate("Settings", "Invalid %1 %2 (%3): %4").arg(name, quoted, source, reason);
}

std::optional<SettingUse> SettingUseOf(QStringView command)
{
    // The one place a command's name meets its use.
    static constexpr std::pair<QLatin1StringView, SettingUse> uses[]{
        {"page"_L1, SettingUse::Page},     {"generate"_L1, SettingUse::Generate}, {"sitemap"_L1, SettingUse::Sitemap},
        {"window"_L1, SettingUse::Window}, {"config"_L1, SettingUse::Config},     {"publish"_L1, SettingUse::Publish},
    };
    for (const auto &[name, use] : uses) {
        if (command == name)
            return use;
    }
    return std::nullopt;
}

std::span<const SettingDescription> SettingDescriptions()
{
    return descriptions;
}

const SettingDescription *FindSetting(QStringView name)
{
    for (const SettingDescription &setting : descriptions) {
        if (name == QLatin1StringView(setting.name))
            return &setting;
    }
    return nullptr;
}

QString UnknownSettingMessage(QStringView name)
{
    QStringList known;
    for (const SettingDescription &setting : descriptions) {
        if (name.compare(QLatin1StringView(setting.name), Qt::CaseInsensitive) == 0)
            return QCoreApplication::translate("Settings", "unknown setting %1; letter case matters: %2")
                .arg(Quoted(name), setting.Name());
        known << setting.Name();
    }
    return QCoreApplication::translate("Settings", "unknown setting %1; the settings are %2")
        .arg(Quoted(name), known.join(u", "_s));
}

Settings Settings::Defaults()
{
    Settings settings;
    for (const SettingDescription &setting : descriptions)
        settings[setting] = {QString::fromUtf8(setting.builtIn), BuiltInSource()};
    return settings;
}

// Not QStandardPaths: the Qt of Debian 12 takes a relative XDG_CONFIG_HOME
// as it is (a file relative to the current folder) and passes relative
// folders of XDG_CONFIG_DIRS on, where the base-directory rules ignore both.
QString Settings::DefaultConfigPath()
{
    const QString home = PathVariable("XDG_CONFIG_HOME");
    return ConfigFileIn(QDir::isAbsolutePath(home) ? home : QDir::homePath() + u"/.config"_s);
}

QStringList Settings::SystemConfigPaths()
{
    QString folders = PathVariable("XDG_CONFIG_DIRS");
    if (folders.isEmpty())
        folders = u"/etc/xdg"_s;
    QStringList paths;
    for (const QString &folder : folders.split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder) && !paths.contains(ConfigFileIn(folder)))
            paths << ConfigFileIn(folder);
    }
    return paths;
}

MaybeFailure Settings::Load(const std::optional<QString> &namedFile, const QList<SettingOverride> &overrides)
{
    *this = Defaults();
    if (namedFile && namedFile->isEmpty())
        return Failure::Usage(QCoreApplication::translate("Settings", "the settings file's name is empty"));
    // A named file stands for the whole configuration: the site-wide files
    // are defaults of the user's file only.
    if (!namedFile) {
        if (MaybeFailure failure = LoadSystemFiles())
            return failure;
    }
    if (MaybeFailure failure = LoadFile(namedFile.value_or(DefaultConfigPath()), namedFile.has_value()))
        return failure;
    for (const SettingOverride &given : overrides) {
        const SettingDescription *setting = FindSetting(given.name);
        if (setting == nullptr)
            return Failure::Usage(UnknownSettingMessage(given.name));
        (*this)[*setting] = {given.value, given.source};
    }
    return std::nullopt;
}

MaybeFailure Settings::LoadFile(const QString &path, bool required)
{
    return LoadInto(*this, path, required, FileSource(path));
}

MaybeFailure Settings::LoadSystemFiles()
{
    const QStringList paths = SystemConfigPaths();
    for (auto path = paths.crbegin(); path != paths.crend(); ++path) {
        if (MaybeFailure failure = LoadInto(*this, *path, false, SystemFileSource(*path)))
            return failure;
    }
    return std::nullopt;
}

void Settings::LoadFilePastMistakes(const QString &path)
{
    Q_UNUSED(LoadInto(*this, path, false, FileSource(path), true));
}

void Settings::LoadSystemFilesPastMistakes()
{
    const QStringList paths = SystemConfigPaths();
    for (auto path = paths.crbegin(); path != paths.crend(); ++path)
        Q_UNUSED(LoadInto(*this, *path, false, SystemFileSource(*path), true));
}

Settings Settings::HomeExpanded() const
{
    Settings expanded = *this;
    for (const SettingDescription &setting : descriptions) {
        if (setting.folder)
            expanded[setting].value = ::HomeExpanded(expanded[setting].value);
    }
    return expanded;
}

MaybeFailure Settings::Validate() const
{
    return ValidateFor({});
}

MaybeFailure Settings::ValidateFor(QStringView command) const
{
    QStringList problems;
    const std::optional<SettingUse> use = SettingUseOf(command);
    for (const SettingDescription &setting : descriptions) {
        if (use && !setting.UsedBy(*use))
            continue;
        if (const MaybeFailure problem = CheckSetting(setting, (*this)[setting]))
            problems << problem->CommandLine;
    }
    if (problems.isEmpty())
        return std::nullopt;
    return Failure::Usage(problems.join(u'\n'));
}

MaybeFailure CheckSiteBaseUrl(const QString &value)
{
    if (HasForbiddenCharacter(value))
        return Failure::Usage(QCoreApplication::translate(
            "Settings", "it must not contain quotes, angle brackets, whitespace or control characters"));
    if (ParseWebAddress(value).isEmpty() || !value.endsWith(u'/'))
        return Failure::Usage(QCoreApplication::translate(
            "Settings",
            "it must be an absolute http or https address ending in \"/\", such as https://www.example.com/"));
    return std::nullopt;
}

MaybeFailure CheckCreditSiteUrl(const QString &value)
{
    if (HasForbiddenCharacter(value))
        return Failure::Usage(QCoreApplication::translate(
            "Settings", "it must not contain quotes, angle brackets, whitespace or control characters"));
    const QUrl url = ParseWebAddress(value);
    if (url.isEmpty() || !url.path().isEmpty())
        return Failure::Usage(
            QCoreApplication::translate("Settings",
                                        "it must be an absolute http or https address with no path and no trailing "
                                        "\"/\", such as https://www.example.com"));
    return std::nullopt;
}

// Whether the folder exists is a question for the sitemap, when it is made:
// the built-in value names a folder of another machine.
MaybeFailure CheckSiteRoot(const QString &value)
{
    if (value.isEmpty())
        return Failure::Usage(QCoreApplication::translate("Settings", "it must name a folder"));
    if (HasControlCharacter(value))
        return Failure::Usage(QCoreApplication::translate("Settings", "it must not contain control characters"));
    return std::nullopt;
}

MaybeFailure CheckFolderName(const QString &value)
{
    if (HasControlCharacter(value))
        return Failure::Usage(QCoreApplication::translate("Settings", "it must not contain control characters"));
    return std::nullopt;
}

MaybeFailure CheckSetting(const SettingDescription &setting, const SettingValue &value)
{
    // Arguments carry bytes that are not UTF-8 as lone surrogates; such a
    // value can go neither into a page nor into the settings file.
    const MaybeFailure problem = value.value.isValidUtf16()
        ? setting.check(value.value)
        : Failure::Usage(QCoreApplication::translate("Settings", "it is not valid UTF-8 text"));
    if (!problem)
        return std::nullopt;
    // A password typed into the publish address is never shown back.
    const QString shown = setting.check == CheckPublishUrl ? WithoutPassword(value.value) : value.value;
    return Failure::Usage(
        SettingsFileParts::InvalidValueMessage(setting.Name(), Quoted(shown), value.source, problem->CommandLine));
}

QString HomeExpanded(const QString &folder)
{
    if (folder != u"~"_s && !folder.startsWith(u"~/"_s))
        return folder;
    QString home = PathVariable("HOME");
    if (home.isEmpty())
        return folder;
    // HOME=/ must not make "~/site" the network path "//site".
    if (home.endsWith(u'/') && folder.size() > 1)
        home.chop(1);
    return home + folder.sliced(1);
}

bool IsValidUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder(bytes);
    Q_UNUSED(decoded);
    return !decoder.hasError();
}
