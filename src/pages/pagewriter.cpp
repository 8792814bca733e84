#include "pages/pagewriter.h"

#include "core/replacefile.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QByteArray Bytes(std::string_view text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QByteArrayList PageLines(QByteArrayView creditSiteUrl, std::string_view title, std::string_view sqlKey)
{
    static const PageTemplate site;
    return site.Lines(creditSiteUrl, QByteArrayView(title.data(), static_cast<qsizetype>(title.size())),
                      QByteArrayView(sqlKey.data(), static_cast<qsizetype>(sqlKey.size())));
}

MaybeFailure SaveUtf8WithBom(const QString &fileName, const QByteArrayList &lines)
{
    static constexpr std::string_view Bom = "\xEF\xBB\xBF";
    qsizetype size = static_cast<qsizetype>(Bom.size());
    for (const QByteArray &line : lines)
        size += line.size() + 2;
    QByteArray content(size, Qt::Uninitialized);
    char *out = std::copy(Bom.begin(), Bom.end(), content.data());
    for (const QByteArray &line : lines) {
        out = std::copy(line.cbegin(), line.cend(), out);
        *out++ = '\r';
        *out++ = '\n';
    }

    // Bytes of value 32 or less are blank; bytes of 128 and above never are.
    const auto notBlank = [](char c) { return static_cast<unsigned char>(c) > 32; };
    if (std::none_of(content.cbegin() + static_cast<qsizetype>(Bom.size()), content.cend(), notBlank))
        return std::nullopt;
    return ReplaceFile(fileName, content);
}

MaybeFailure WritePages(const PageOutput &output, const CheckedPages &pages)
{
    for (const Page &page : pages.Pages()) {
        const QString fileName = QString::fromUtf8(page.BaseName) + u".php"_s;
        const QString path = output.Directory.isEmpty() ? fileName : output.Directory + u'/' + fileName;
        if (MaybeFailure failure
            = SaveUtf8WithBom(path, output.Template.Lines(output.CreditSiteUrl, page.Title, page.SqlKey)))
            return failure;
        if (output.Written)
            output.Written(fileName);
    }
    return std::nullopt;
}

MaybeFailure WritePage(const PageOutput &output, std::string_view title, std::string_view sqlKey,
                       std::string_view baseName)
{
    CheckedPages checked;
    if (MaybeFailure failure
        = CheckPages({Page{Bytes(title), Bytes(sqlKey), Bytes(baseName), {}}}, output.Directory, checked))
        return failure;
    return WritePages(output, checked);
}
