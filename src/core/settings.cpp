#include "core/settings.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const QString builtIn = u"built-in default"_s;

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

QString Checked(const char *name, const SettingValue &setting, QString (*check)(const QString &))
{
    const QString problem = check(setting.value);
    if (problem.isEmpty())
        return {};
    return u"Invalid %1 \"%2\" (%3): %4"_s.arg(QLatin1StringView(name), setting.value, setting.source, problem);
}

} // namespace

Settings Settings::Defaults()
{
    return {
        {u"https://www.example.com/"_s, builtIn},
        {u"https://www.example.com"_s, builtIn},
        {u"d:/ubo/zelvora/site/"_s, builtIn},
        {QString(), builtIn},
    };
}

QString Settings::DefaultConfigPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + u"/landing-pages/landing-pages.ini"_s;
}

QString Settings::LoadFile(const QString &path, bool required)
{
    const QFileInfo info(path);
    if (!info.exists())
        return required ? u"Cannot read settings file \"%1\": it does not exist"_s.arg(path) : QString();
    if (!info.isFile() || !info.isReadable())
        return u"Cannot read settings file \"%1\""_s.arg(path);

    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError)
        return u"Cannot read settings file \"%1\": it is not a valid INI file"_s.arg(path);

    const QString source = u"settings file %1"_s.arg(path);
    const auto take = [&](const QString &key, SettingValue &setting) {
        if (file.contains(key))
            setting = {file.value(key).toString(), source};
    };
    take(u"SiteBaseUrl"_s, SiteBaseUrl);
    take(u"CreditSiteUrl"_s, CreditSiteUrl);
    take(u"SiteRoot"_s, SiteRoot);
    take(u"DataFolder"_s, DataFolder);
    return {};
}

QString Settings::Validate() const
{
    QStringList problems;
    for (const QString &problem : {Checked("SiteBaseUrl", SiteBaseUrl, CheckSiteBaseUrl),
                                   Checked("CreditSiteUrl", CreditSiteUrl, CheckCreditSiteUrl)}) {
        if (!problem.isEmpty())
            problems << problem;
    }
    if (SiteRoot.value.isEmpty())
        problems << u"Invalid SiteRoot \"\" (%1): it must name a folder"_s.arg(SiteRoot.source);
    return problems.join(u'\n');
}

QString CheckSiteBaseUrl(const QString &value)
{
    if (HasForbiddenCharacter(value))
        return u"it must not contain quotes, angle brackets, whitespace or control characters"_s;
    if (ParseWebAddress(value).isEmpty() || !value.endsWith(u'/'))
        return u"it must be an absolute http or https address ending in \"/\", such as https://www.example.com/"_s;
    return {};
}

QString CheckCreditSiteUrl(const QString &value)
{
    if (HasForbiddenCharacter(value))
        return u"it must not contain quotes, angle brackets, whitespace or control characters"_s;
    const QUrl url = ParseWebAddress(value);
    if (url.isEmpty() || !url.path().isEmpty())
        return u"it must be an absolute http or https address with no path and no trailing \"/\", such as https://www.example.com"_s;
    return {};
}
