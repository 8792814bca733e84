#pragma once

#include "core/pagedigest.h"
#include "pages/page.h"
#include "pages/pagetemplate.h"

#include <QByteArray>

#include <array>
#include <atomic>
#include <exception>
#include <semaphore>
#include <thread>

// Whether a page's file (byte-order mark first) holds nothing but blanks
// (bytes of value 32 or less; bytes of 128 and above never are): such a page
// writes nothing.
bool BlankPage(const QByteArray &content);

// Makes a run's pages (their bytes and digests) a group at a time, ahead of
// their writing: a group's journal lines then go in one write instead of one
// each, since a page's own line costs a system call of about what its file's
// creation does. Making a page is work for the processor alone (the digest
// is most of it) and writing it the file system's, so when there is more
// than one group the next group is made on a thread of its own while the
// last one is written. The thread only reads the pages and the template and
// fills the group it was handed; everything that touches a file or tells the
// caller stays with the writer.
class PageMaker
{
public:
    // At most this many pages a group, and about this many bytes unless one
    // page alone is bigger, so that a big template does not multiply the
    // run's memory.
    static constexpr qsizetype PagesAhead = 32;
    static constexpr qsizetype BytesAhead = 64 * 1024;

    struct Made {
        QByteArray content;
        char digest[PageDigestSize];
        bool blank = false; // writes nothing
        QByteArrayView Digest() const { return {digest, PageDigestSize}; }
    };
    struct Group {
        qsizetype first = 0; // index of its first page
        qsizetype count = 0;
        std::array<Made, PagesAhead> made;
        // What the thread threw making it, thrown to the writer instead.
        std::exception_ptr failure;
    };

    PageMaker(const PageTemplate &pageTemplate, QByteArrayView creditSiteUrl, const CheckedPages &pages);
    // Stops the thread, even amid the run.
    ~PageMaker();
    PageMaker(const PageMaker &) = delete;
    PageMaker &operator=(const PageMaker &) = delete;

    // The next group, in page order; nullptr once every page was handed out.
    // It holds until the next call. What making it threw (out of memory) is
    // thrown here.
    const Group *Next();

private:
    void MakeGroup(Group &group, qsizetype first);
    void Run();

    const PageTemplate &pageTemplate;
    const QByteArrayView creditSiteUrl;
    const CheckedPages &pages;
    std::array<Group, 2> groups;
    PageDigester digester; // the making thread's
    qsizetype handedOut = 0; // groups, by the thread
    qsizetype nextFirst = 0; // the first page of the next group to hand out
    bool ended = false; // every page was handed out
    // With the thread: groups[k % 2] holds group k. free counts the groups
    // the writer is done with, full those made and not yet handed out.
    std::counting_semaphore<> free{2};
    std::counting_semaphore<> full{0};
    std::atomic<bool> stop{false};
    std::thread thread;
};
