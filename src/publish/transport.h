#pragma once

// One connection to the server publish copies the site onto. The protocols
// are the libraries' (libssh2 for SFTP, libcurl for FTP and FTPS); this is
// the handful of operations publish needs of them, so that the publish job
// reads the same whatever the address's scheme.
//
// Paths are relative to the address's folder, "/"-separated, as bytes: the
// names of the local files, unchanged ("chacaras/chacara-em-itu.php", ""
// for the folder itself). Every failure is a work failure whose command-line
// text names the file by its full address and gives the server's own reason;
// the connection may be unusable after one, and the job stops there.

#include "core/failure.h"
#include "core/publishurl.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// An entry of a server folder.
struct RemoteEntry {
    QByteArray Name; // the name alone
    qint64 Size = -1; // -1 when the server did not say
    bool Folder = false;
};

struct [[nodiscard]] RemoteListing {
    MaybeFailure Failure;
    bool Missing = false; // the folder does not exist (no failure then)
    QList<RemoteEntry> Entries; // "." and ".." left out

    operator MaybeFailure() const { return Failure; }
};

// What a login may need beyond the address.
struct TransportLogin {
    // The user's home folder: .ssh/ (keys, known_hosts) and .netrc are there.
    QString Home;
    // FTPS: the authorities to check the server's certificate against;
    // empty: the system's.
    QString CaFile;
    // FTP and FTPS, when ~/.netrc has no password for the host and user:
    // asked once with the prompt; nothing when no one can answer (no
    // terminal) or the person declined. Never called for SFTP.
    std::function<std::optional<QString>(const QString &prompt)> AskPassword;
};

class Transport
{
public:
    virtual ~Transport() = default;

    // Connects, checks the server (SFTP: its host key against
    // ~/.ssh/known_hosts, refusing an unknown or changed key with its
    // SHA256 fingerprint and how to accept it; FTPS: its certificate) and
    // logs in. Nothing else is called before it succeeds.
    [[nodiscard]] virtual MaybeFailure Connect() = 0;

    // Whether Rename replaces an existing target in one step (FTP's
    // RNFR/RNTO on a POSIX server); when false, Rename fails on an existing
    // target and the caller moves the old file aside first.
    virtual bool RenameReplaces() const = 0;

    // The entries directly in folder, with their sizes.
    virtual RemoteListing List(const QByteArray &folder) = 0;

    // Creates folder (its parent exists); an existing folder is no failure.
    [[nodiscard]] virtual MaybeFailure MakeFolder(const QByteArray &folder) = 0;

    // Creates or truncates path and writes bytes to it whole. sent, if set,
    // hears the bytes sent so far as they go. A failure may leave part of
    // the bytes at path: the caller uploads only under temporary names.
    [[nodiscard]] virtual MaybeFailure Upload(const QByteArray &path, QByteArrayView bytes,
                                              const std::function<void(qint64 sent)> &sent = {}) = 0;

    // Renames from to to, in the same folder (see RenameReplaces).
    [[nodiscard]] virtual MaybeFailure Rename(const QByteArray &from, const QByteArray &to) = 0;

    // Removes the file path; a file that is not there is a failure.
    [[nodiscard]] virtual MaybeFailure Remove(const QByteArray &path) = 0;
};

// The transport for address's protocol, not yet connected; or the failure to
// load it (the protocols' libraries are loaded only for publishing).
struct [[nodiscard]] OpenedTransport {
    MaybeFailure Failure;
    std::unique_ptr<Transport> Value;
};
OpenedTransport OpenTransport(const PublishAddress &address, const TransportLogin &login);
