#pragma once

#include "core/failure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// What ReplaceFile would do with these bytes, found without changing
// anything: for a dry run.
enum class WouldWrite {
    New, // nothing holds the name
    Changed, // something else holds it: other bytes, a link, an unreadable file
    Unchanged, // a regular file holds exactly these bytes
};
struct [[nodiscard]] WriteForecast {
    WouldWrite Outcome = WouldWrite::New;
    // Set when the write could not succeed whatever the bytes: the folder is
    // missing, or a folder holds the name.
    MaybeFailure Failure;
};
WriteForecast ForecastReplaceFile(const QString &fileName, QByteArrayView content);

// The file that holds a name, read alongside the bytes meant to replace it:
// kept open only while it is a regular file whose first bytes are the ones
// compared so far. The one comparison behind ReplaceFile's "unchanged", the
// streamed writer's and the dry run's.
class OldFile
{
public:
    OldFile() = default;
    explicit OldFile(const char *path) { Open(path); }
    OldFile(int folderFd, const char *path) { Open(folderFd, path); }
    ~OldFile() { Close(); }
    OldFile(const OldFile &) = delete;
    OldFile &operator=(const OldFile &) = delete;

    // Opens what holds path, without following a link and without waiting
    // on a pipe; anything but a regular file is let go at once.
    void Open(const char *path);
    // The same for path relative to the folder open as folderFd.
    void Open(int folderFd, const char *path);
    void Close();
    // Whether the bytes compared so far begin the file.
    bool Matches() const { return fd >= 0; }
    // The file's size when it was opened.
    qint64 Size() const { return size; }
    // Reads as many bytes as given; lets the file go when they differ.
    void Compare(QByteArrayView bytes);
    // Whether the file matched and holds nothing more.
    bool EndsHere();
    // Compare then EndsHere, in one read when the file is as long as the
    // bytes: the whole cost of a page left alone.
    bool HoldsOnly(QByteArrayView bytes);

private:
    int fd = -1;
    qint64 size = 0;
};

// Whether a regular file (not a link) at path holds exactly content. The size
// is checked first, so a changed page of another length costs no read.
bool HoldsExactly(const char *path, QByteArrayView content);
bool HoldsExactly(int folderFd, const char *path, QByteArrayView content);

// ForecastReplaceFile for bytes that come in pieces, such as a sitemap too
// large to hold in memory: compares them with the file as they come, keeping
// one piece at a time, and changes nothing.
class FileComparison
{
public:
    explicit FileComparison(const QString &fileName);
    ~FileComparison();
    FileComparison(const FileComparison &) = delete;
    FileComparison &operator=(const FileComparison &) = delete;

    void Write(QByteArrayView bytes);
    // What writing every piece so far would do.
    WriteForecast Result();

private:
private:
    WriteForecast forecast;
    OldFile old; // while it still matches what came
};
