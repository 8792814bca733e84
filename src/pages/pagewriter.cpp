#include "pages/pagewriter.h"

#include "core/replacefile.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// The template, line by line. Lines 2, 3 and 53 carry the page's own texts and
// are built in PageLines; their slots here stay empty. Line 11 holds its "ã" as
// UTF-8 already.
constexpr std::array<std::string_view, 55> Template{
    "<?php",                                                   // 1
    "",                                                        // 2: title
    "",                                                        // 3: SQL key
    "",                                                        // 4
    "\trequire_once( \"pagina.php\" );",                       // 5
    "",                                                        // 6
    "\tcabecalho($chave);",                                    // 7
    "",                                                        // 8
    "\textract($_REQUEST, EXTR_SKIP);",                        // 9
    "",                                                        // 10
    "\t//inclui o script de conexão.",                         // 11
    "\tini_set(\"display_errors\", \"1\");",                   // 12
    "\terror_reporting(E_ALL ^ E_NOTICE);",                    // 13
    "",                                                        // 14
    "\trequire_once( \"../bib/classphp/_mysql.php\" );",       // 15
    "?>",                                                      // 16
    "",                                                        // 17
    "<body style=\"margin-top: 0px;\">",                       // 18
    "<center>",                                                // 19
    "<table width=\"940\" height=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" align=\"center\">", // 20
    "  <tr>",                                                  // 21
    "    <td align=\"center\" valign=\"top\" bgcolor=\"#FFFFFF\">", // 22
    "    <table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" align=\"center\">", // 23
    "      <tr>",                                              // 24
    "\t\t  <?php",                                             // 25
    "\t\t  \tinclude_once( \"top_noflash_seo.php\" );",        // 26
    "            Busca_comum_SP( $chave );",                   // 27
    "\t\t  ?>",                                                // 28
    "        </td>",                                           // 29
    "      </tr>",                                             // 30
    "      <tr>",                                              // 31
    "      <td align=\"center\" valign=\"top\" bgcolor=\"#FFFFFF\">", // 32
    "\t\t<table width=\"98%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" align=\"center\">", // 33
    "        <tr>",                                            // 34
    "\t\t  <td align=\"center\">",                             // 35
    "\t\t\t<?php",                                             // 36
    "",                                                        // 37
    "\t\t\t\tcorpo_seo( $chave, $chave_sql );",                // 38
    "",                                                        // 39
    "\t\t\t?>",                                                // 40
    "",                                                        // 41
    "          </td>",                                         // 42
    "       </tr>",                                            // 43
    "       </table>",                                         // 44
    "    </td>",                                               // 45
    "  </tr></table></td>",                                    // 46
    "  <tr>",                                                  // 47
    "  \t<td bgcolor=\"#FFFFFF\">&nbsp;</td>",                 // 48
    "  </tr>",                                                 // 49
    "</table>",                                                // 50
    "<?php include_once( \"seorodape.php\" ); ?>",             // 51
    "</center>",                                               // 52
    "",                                                        // 53: credit line
    "</body>",                                                 // 54
    "</html>",                                                 // 55
};
constexpr int TitleLine = 2;
constexpr int SqlKeyLine = 3;
constexpr int CreditLine = 53;

QByteArray Joined(std::initializer_list<std::string_view> pieces)
{
    qsizetype size = 0;
    for (const std::string_view piece : pieces)
        size += static_cast<qsizetype>(piece.size());
    QByteArray line(size, Qt::Uninitialized);
    char *out = line.data();
    for (const std::string_view piece : pieces)
        out = std::copy(piece.begin(), piece.end(), out);
    return line;
}

std::string_view View(QByteArrayView bytes)
{
    return {bytes.data(), static_cast<size_t>(bytes.size())};
}

} // namespace

QByteArrayList PageLines(QByteArrayView creditSiteUrl, std::string_view title, std::string_view sqlKey)
{
    // The fixed lines are shared by every page and never copied.
    static const QByteArrayList fixed = [] {
        QByteArrayList lines;
        for (const std::string_view line : Template)
            lines.append(QByteArray::fromRawData(line.data(), static_cast<qsizetype>(line.size())));
        return lines;
    }();

    QByteArrayList lines = fixed;
    // Title and key go between PHP double quotes as they are.
    lines[TitleLine - 1] = Joined({"\t$chave = \"", title, "\";"});
    lines[SqlKeyLine - 1] = Joined({"\t$chave_sql = \"", sqlKey, "\";"});
    const std::string_view credit = View(creditSiteUrl);
    lines[CreditLine - 1] = Joined({"<p align=\"Right\"><a href=\"", credit,
                                    "\" target=\"_Blank\" STYLE=\"text-decoration: none\" ><img src=\"", credit,
                                    "/ubo_dark.png\" width=\"124\" height=\"25\" border=\"0\"></a></p>"});
    return lines;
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

MaybeFailure WritePage(const PageOutput &output, std::string_view title, std::string_view sqlKey,
                  std::string_view baseName)
{
    const QString fileName = QString::fromUtf8(baseName.data(), static_cast<qsizetype>(baseName.size())) + u".php"_s;
    const QString path = output.Directory.isEmpty() ? fileName : output.Directory + u'/' + fileName;
    if (MaybeFailure failure = SaveUtf8WithBom(path, PageLines(output.CreditSiteUrl, title, sqlKey)))
        return failure;
    if (output.Written)
        output.Written(fileName);
    return std::nullopt;
}
