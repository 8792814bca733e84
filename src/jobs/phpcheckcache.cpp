#include "jobs/phpcheckcache.h"

#include "core/regularfile.h"
#include "core/replacefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool IsLowerHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// A SHA-256 digest in hex, the only line the file may hold.
bool IsKey(QByteArrayView line)
{
    return line.size() == 64 && std::all_of(line.begin(), line.end(), IsLowerHex);
}

// The file's keys, oldest first; none when it cannot be read. A file this
// program wrote holds at most some 64 lines of 65 bytes: one much larger is
// not ours, and is not read through.
QByteArrayList ReadKeys(const QString &file)
{
    constexpr qint64 limit = 16 * 1024;
    const FileContent content = ReadRegularFile(file, limit, Links::Refuse);
    QByteArrayList keys;
    if (!content.Problem.isEmpty())
        return keys;
    for (const QByteArray &line : content.Bytes.split('\n')) {
        if (IsKey(line))
            keys.append(line);
    }
    return keys;
}

} // namespace

QString UserCacheFolder()
{
    const QString home = QFile::decodeName(qgetenv("XDG_CACHE_HOME"));
    return QDir::cleanPath((QDir::isAbsolutePath(home) ? home : QDir::homePath() + u"/.cache"_s) + u"/landing-pages"_s);
}

bool KeyIsRemembered(const QString &file, const QByteArray &key)
{
    return IsKey(key) && ReadKeys(file).contains(key);
}

void RememberKey(const QString &file, const QByteArray &key, int keep)
{
    if (!IsKey(key) || keep < 1)
        return;
    // Read again rather than reuse what the check before the work read: a
    // run that finished in between keeps its key.
    QByteArrayList keys = ReadKeys(file);
    keys.removeAll(key);
    keys.append(key);
    if (keys.size() > keep)
        keys.remove(0, keys.size() - keep);

    const QFileInfo info(file);
    const QDir folder = info.dir();
    if (!folder.exists()) {
        QDir().mkpath(QFileInfo(folder.path()).path());
        folder.mkdir(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // A read-only home or a full disk: the next run does the work again.
    static_cast<void>(ReplaceFile(file, keys.join('\n') + '\n'));
}
