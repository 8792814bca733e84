/*
 * Checks the configured root in steps that build on each other: it must not be empty, its name
 * must survive the file system's encoding, and stat must find a folder there. The first step that
 * fails decides the message.
 */
#include "sitemap/siteroot.h"

#include "core/escaping.h"
#include "core/failure.h"
#include "core/settings.h"
#include "core/systemtext.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>

#include <sys/stat.h>

MaybeFailure CheckSiteRoot(const SettingValue &siteRoot)
{
    const auto invalid = [&](const QString &problem) {
        return Failure::Usage(QCoreApplication::translate("Sitemap", "Invalid SiteRoot %1 (%2): %3")
                                  .arg(Quoted(siteRoot.value), siteRoot.source, problem));
    };
    const QString encoding = QCoreApplication::translate("Sitemap", "it is not valid in the file system's encoding");
    if (siteRoot.value.isEmpty())
        return invalid(QCoreApplication::translate("Sitemap", "it must name a folder"));
    const QByteArray path = QFile::encodeName(siteRoot.value);
    // A NUL would end the C string early, so stat would check a shorter path than the one given.
    // Decoding back shows whether a character was lost in encoding.
    if (path.contains('\0') || QFile::decodeName(path) != siteRoot.value)
        return invalid(encoding);
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) {
        // Kept at once, since the calls that build the message may change errno.
        const int error = errno;
        // Bytes that did not decode arrive as replacement characters: the
        // folder is not missing, its name was lost on the way.
        if (siteRoot.value.contains(QChar(QChar::ReplacementCharacter)))
            return invalid(encoding);
        return invalid(QCoreApplication::translate("Sitemap", "it must name an existing folder: ") + SystemText(error));
    }
    // stat succeeded and left no error to report, so ENOTDIR supplies the reason. A link to a
    // folder passes, as stat follows it.
    if (!S_ISDIR(info.st_mode))
        return invalid(QCoreApplication::translate("Sitemap", "it must name an existing folder: ")
                       + SystemText(ENOTDIR));
    return std::nullopt;
}
