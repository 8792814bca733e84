// Placeholder until the protocol is written: every call fails.

#include "publish/transports_p.h"

namespace {

class FtpTransport final : public Transport
{
public:
    MaybeFailure Connect() override { return Failure::Plain(QStringLiteral("ftp is not written yet")); }
    bool RenameReplaces() const override { return false; }
    RemoteListing List(const QByteArray &) override { return {Connect(), false, {}}; }
    MaybeFailure MakeFolder(const QByteArray &) override { return Connect(); }
    MaybeFailure Upload(const QByteArray &, QByteArrayView, const std::function<void(qint64)> &) override
    {
        return Connect();
    }
    MaybeFailure Rename(const QByteArray &, const QByteArray &) override { return Connect(); }
    MaybeFailure Remove(const QByteArray &) override { return Connect(); }
};

} // namespace

std::unique_ptr<Transport> MakeFtpTransport(const PublishAddress &, const TransportLogin &)
{
    return std::make_unique<FtpTransport>();
}
