/*
 * Declares the publish command: its options, its help texts and the entry point Run. The option
 * members serve twice, as the list Options hands out and as the keys by which Run asks the parser
 * what was given. The texts are translated while the object is being built, so a translator has to
 * be installed before that to have an effect.
 */
#pragma once

#include "cli/command.h"

#include <QCoreApplication>

// publish: the site's pages and sitemap onto the server, only what changed.
struct PublishCommand final : Command {
    // QT_TRANSLATE_NOOP only marks the text for the translation tools and passes it on in English,
    // unlike the translate calls of the other options.
    QCommandLineOption DryRun = DryRunOption(
        QT_TRANSLATE_NOOP("CommandLine",
                          "Send and remove nothing; print \"upload\", \"unchanged\" or \"remove\", a tab and the"
                          " path, for each file. Connects to the server only with --verify."));
    // A plain switch: it has no value name, so the parser takes no value for it and Run only asks
    // whether it is set.
    QCommandLineOption Prune{
        QStringLiteral("prune"),
        QCoreApplication::translate("CommandLine",
                                    "Remove from the server the files this program published there whose page is"
                                    " gone here, while their size there is still what was sent.")};
    QCommandLineOption Verify{
        QStringLiteral("verify"),
        QCoreApplication::translate("CommandLine",
                                    "List the server's folders and also send every file missing there or of"
                                    " another size (changed on the server).")};
    // The value name FILE makes this option take a value. Run reads it without asking whether it
    // is set, as the parser gives an empty string for an option that was not used.
    QCommandLineOption CaFile{
        QStringLiteral("ca-file"),
        QCoreApplication::translate("CommandLine",
                                    "FTPS: trust the server's certificate when signed by an authority in FILE"
                                    " rather than the system's."),
        QStringLiteral("FILE")};

    PublishCommand()
    {
        Name = QStringLiteral("publish");
        Synopsis = QStringLiteral("[--dry-run] [--prune] [--verify] [OPTIONS]");
        Summary = QCoreApplication::translate("CommandLine", "send the pages and sitemap under SiteRoot to PublishUrl");
        Description = QCoreApplication::translate(
            "CommandLine",
            "Sends the pages of the five page folders under SiteRoot, then sitemap.xml and its\n"
            "parts, to the server folder PublishUrl (sftp://, ftps:// or ftp://user@host/path/),\n"
            "each replacing its old copy whole. Only files whose bytes differ from what was last\n"
            "published there are sent; nothing else on the server is replaced or removed.\n"
            "SFTP logs in with your SSH key or ssh-agent and checks ~/.ssh/known_hosts; FTP\n"
            "and FTPS take the password from ~/.netrc or ask for it.");
    }
    // An option added to the struct has to be added here as well, or Run would ask the parser for
    // one that is not in this list.
    QList<QCommandLineOption> Options() const override { return {DryRun, Prune, Verify, CaFile}; }
    int Run(Invocation &run) const override;
};
