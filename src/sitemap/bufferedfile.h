#pragma once

#include "core/failure.h"
#include "core/replacefile.h"
#include "core/sha.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// A file written through FileReplacement in writes of about 64 KiB, so that
// a sitemap of any size costs one small buffer. It may take one of two names,
// chosen at Commit. In a dry run the bytes are compared with the files of
// both names instead, and nothing is written.
class BufferedFile
{
public:
    static constexpr qsizetype FlushAt = 64 * 1024;

    explicit BufferedFile(const QString &fileName, bool dryRun = false, const QString &otherName = QString())
    {
        if (dryRun) {
            compared.emplace(fileName);
            if (!otherName.isEmpty())
                alsoCompared.emplace(otherName);
        } else {
            file.emplace(fileName, otherName);
        }
        buffer.reserve(FlushAt + 4096);
    }

    void Append(QByteArrayView bytes)
    {
        buffer.append(bytes);
        size += bytes.size();
        if (buffer.size() >= FlushAt)
            Flush();
    }

    qsizetype Size() const { return size; }

    // The SHA-1 digest of the bytes appended; for a file whose bytes are
    // recorded. Once asked for, nothing more is to be appended.
    QByteArray Digest()
    {
        Flush();
        return hash.Result().toByteArray();
    }

    // Under the other name when asOther.
    [[nodiscard]] MaybeFailure Commit(bool asOther = false,
                                      FileReplacement::Holder holder = FileReplacement::Holder::Replace)
    {
        Flush();
        if (compared) {
            forecast = compared->Result();
            if (alsoCompared)
                alsoForecast = alsoCompared->Result();
            return forecast.Failure;
        }
        return asOther ? file->CommitAsOther(holder) : file->Commit(holder);
    }

    // After Commit in a dry run: what writing would have done, under the
    // file's name and under the other one.
    WouldWrite Forecast() const { return forecast.Outcome; }
    WouldWrite AlsoForecast() const { return alsoForecast.Outcome; }

private:
    void Flush()
    {
        hash.Add(buffer);
        if (compared) {
            compared->Write(buffer);
            if (alsoCompared)
                alsoCompared->Write(buffer);
        } else {
            // A failed write is kept by the file and told by Commit.
            (void)file->Write(buffer);
        }
        buffer.resize(0);
    }

    std::optional<FileReplacement> file;
    std::optional<FileComparison> compared;
    std::optional<FileComparison> alsoCompared;
    WriteForecast forecast;
    WriteForecast alsoForecast;
    ShaHash hash{ShaHash::Sha1};
    QByteArray buffer;
    qsizetype size = 0;
};
