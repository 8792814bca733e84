#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>

#include <array>
#include <cstdint>
#include <optional>

// SHA-1 or SHA-256 of bytes fed in pieces, as QCryptographicHash gives them,
// with the processor's SHA instructions where it has them (sha.cpp says
// why). Every page is hashed with SHA-1 for the batch record, and the record
// itself with SHA-256 each time it is written or read; every part of
// sitemap.xml is hashed with SHA-1 for the sitemap's record.
class ShaHash
{
public:
    enum Algorithm { Sha1, Sha256 };
    explicit ShaHash(Algorithm algorithm);

    void Reset();
    void Add(QByteArrayView bytes);
    // Adds what is left to read of fd, a piece at a time (a file of any size
    // costs no memory); 0, or the errno of a failed read.
    [[nodiscard]] int AddFrom(int fd);
    // The digest of what was added since the last Reset (20 or 32 bytes),
    // the same however often it is asked for; it holds until the next
    // Reset. Nothing is to be added after it.
    QByteArrayView Result();

    static QByteArray Of(Algorithm algorithm, QByteArrayView bytes);

private:
    void Blocks(const unsigned char *data, std::size_t count);

    Algorithm algorithm;
    // Without the instructions, Qt's code does it all.
    std::optional<QCryptographicHash> qt;
    std::array<std::uint32_t, 8> state = {};
    unsigned char pending[64] = {}; // a block begun
    std::size_t pendingSize = 0;
    std::uint64_t total = 0; // bytes added
    bool finished = false; // digest holds the result
    unsigned char digest[32] = {};
};
