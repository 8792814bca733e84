<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CommandLine</name>
    <message numerus="yes">
        <source>removed %Ln page(s) that %1 no longer makes</source>
        <translation>
            <numerusform>removed %Ln page that %1 no longer makes</numerusform>
            <numerusform>removed %Ln pages that %1 no longer makes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %2 page(s), %3 a second, %4 left</source>
        <translation>
            <numerusform>%1 of %2 page, %3 a second, %4 left</numerusform>
            <numerusform>%1 of %2 pages, %3 a second, %4 left</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %2 page(s)</source>
        <translation>
            <numerusform>%1 of %2 page</numerusform>
            <numerusform>%1 of %2 pages</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 place(s)</source>
        <translation>
            <numerusform>%1 place</numerusform>
            <numerusform>%1 places</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 pattern(s)</source>
        <translation>
            <numerusform>%1 pattern</numerusform>
            <numerusform>%1 patterns</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 page(s)</source>
        <translation>
            <numerusform>%1 page</numerusform>
            <numerusform>%1 pages</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>"%1" lists %2 page(s), more than the %3 search engines take from one sitemap file; --format %4 splits them</source>
        <translation>
            <numerusform>"%1" lists %2 page, more than the %3 search engines take from one sitemap file; --format %4 splits them</numerusform>
            <numerusform>"%1" lists %2 pages, more than the %3 search engines take from one sitemap file; --format %4 splits them</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %2 file(s), %3 of %4</source>
        <translation>
            <numerusform>%1 of %2 file, %3 of %4</numerusform>
            <numerusform>%1 of %2 files, %3 of %4</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Files</name>
    <message numerus="yes">
        <source>it holds %1 byte(s), more than the %2 bytes allowed</source>
        <translation>
            <numerusform>it holds %1 byte, more than the %2 bytes allowed</numerusform>
            <numerusform>it holds %1 bytes, more than the %2 bytes allowed</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Pages</name>
    <message numerus="yes">
        <source>is too long for the folder: with ".php" it is %1 byte(s), and the folder takes names of at most %2</source>
        <translation>
            <numerusform>is too long for the folder: with ".php" it is %1 byte, and the folder takes names of at most %2</numerusform>
            <numerusform>is too long for the folder: with ".php" it is %1 bytes, and the folder takes names of at most %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Cancelled: %1 of %2 page(s) written</source>
        <translation>
            <numerusform>Cancelled: %1 of %2 page written</numerusform>
            <numerusform>Cancelled: %1 of %2 pages written</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>cancelled after %1 of %2 page(s)</source>
        <translation>
            <numerusform>cancelled after %1 of %2 page</numerusform>
            <numerusform>cancelled after %1 of %2 pages</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Publish</name>
    <message numerus="yes">
        <source>Cancelled: %1 of %2 file(s) sent</source>
        <translation>
            <numerusform>Cancelled: %1 of %2 file sent</numerusform>
            <numerusform>Cancelled: %1 of %2 files sent</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Nothing to send: the %n file(s) of SiteRoot are as last published to %1</source>
        <translation>
            <numerusform>Nothing to send: the %n file of SiteRoot is as last published to %1</numerusform>
            <numerusform>Nothing to send: the %n files of SiteRoot are as last published to %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Sent %n file(s) (%1 bytes) to %2</source>
        <translation>
            <numerusform>Sent %n file (%1 bytes) to %2</numerusform>
            <numerusform>Sent %n files (%1 bytes) to %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>; %n unchanged</source>
        <translation>
            <numerusform>; %n unchanged</numerusform>
            <numerusform>; %n unchanged</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>; %n removed</source>
        <translation>
            <numerusform>; %n removed</numerusform>
            <numerusform>; %n removed</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SiteData</name>
    <message numerus="yes">
        <source>%Ln more</source>
        <translation><numerusform>%Ln more</numerusform><numerusform>%Ln more</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>ignored %Ln column(s) the program does not read: %1</source>
        <translation><numerusform>ignored %Ln column the program does not read: %1</numerusform><numerusform>ignored %Ln columns the program does not read: %1</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>the header row lacks %Ln column(s), %1; the row is %2</source>
        <translation><numerusform>the header row lacks %Ln column, %1; the row is %2</numerusform><numerusform>the header row lacks %Ln columns, %1; the row is %2</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%Ln field(s), but %1 has %2 columns: %3</source>
        <translation>
            <numerusform>%Ln field, but %1 has %2 columns: %3</numerusform>
            <numerusform>%Ln fields, but %1 has %2 columns: %3</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 in a column with no name in the header row; %2 has %3 column(s): %4</source>
        <translation>
            <numerusform>%1 in a column with no name in the header row; %2 has %3 column: %4</numerusform>
            <numerusform>%1 in a column with no name in the header row; %2 has %3 columns: %4</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 takes the first %2 places of the place table, but only %3 place(s) name %1 in their batches</source>
        <translation>
            <numerusform>%1 takes the first %2 places of the place table, but only %3 place names %1 in its batches</numerusform>
            <numerusform>%1 takes the first %2 places of the place table, but only %3 places name %1 in their batches</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 needs %2 for %3 new or bigger page(s), but only %4 is free in "%5"</source>
        <translation>
            <numerusform>%1 needs %2 for %3 new or bigger page, but only %4 is free in "%5"</numerusform>
            <numerusform>%1 needs %2 for %3 new or bigger pages, but only %4 is free in "%5"</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 makes %2 new page file(s), but only %3 more files fit in "%4"</source>
        <translation>
            <numerusform>%1 makes %2 new page file, but only %3 more files fit in "%4"</numerusform>
            <numerusform>%1 makes %2 new page files, but only %3 more files fit in "%4"</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Sitemap</name>
    <message numerus="yes">
        <source>the address of "%1" has %2 character(s), more than the %3 a sitemap takes; it is left out of sitemap.xml</source>
        <translation>
            <numerusform>the address of "%1" has %2 character, more than the %3 a sitemap takes; it is left out of sitemap.xml</numerusform>
            <numerusform>the address of "%1" has %2 characters, more than the %3 a sitemap takes; it is left out of sitemap.xml</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>the address of "%1" has %2 character(s), more than the %3 a sitemap takes; sitemap.txt lists it all the same</source>
        <translation>
            <numerusform>the address of "%1" has %2 character, more than the %3 a sitemap takes; sitemap.txt lists it all the same</numerusform>
            <numerusform>the address of "%1" has %2 characters, more than the %3 a sitemap takes; sitemap.txt lists it all the same</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 more page(s) have addresses over %2 characters</source>
        <translation>
            <numerusform>%1 more page has an address over %2 characters</numerusform>
            <numerusform>%1 more pages have addresses over %2 characters</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message numerus="yes">
        <source>and %Ln more, under Show Details</source>
        <translation>
            <numerusform>and %Ln more, under Show Details</numerusform>
            <numerusform>and %Ln more, under Show Details</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 written to %2</source>
        <translation>
            <numerusform>%1 written to %2</numerusform>
            <numerusform>%1 written to %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 page(s)</source>
        <translation>
            <numerusform>%1 page</numerusform>
            <numerusform>%1 pages</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Sitemap: %1 listed in %2</source>
        <translation>
            <numerusform>Sitemap: %1 listed in %2</numerusform>
            <numerusform>Sitemap: %1 listed in %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Publishing to %1: %2 of %3 file(s) sent</source>
        <translation>
            <numerusform>Publishing to %1: %2 of %3 file sent</numerusform>
            <numerusform>Publishing to %1: %2 of %3 files sent</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1; removed %Ln page(s) that %2 no longer makes</source>
        <translation>
            <numerusform>%1; removed %Ln page that %2 no longer makes</numerusform>
            <numerusform>%1; removed %Ln pages that %2 no longer makes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1; kept %Ln page(s) edited since %2 wrote them</source>
        <translation>
            <numerusform>%1; kept %Ln page edited since %2 wrote it</numerusform>
            <numerusform>%1; kept %Ln pages edited since %2 wrote them</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Batch %1 will remove %Ln page(s) from %2 that it no longer makes:</source>
        <translation>
            <numerusform>Batch %1 will remove %Ln page from %2 that it no longer makes:</numerusform>
            <numerusform>Batch %1 will remove %Ln pages from %2 that it no longer makes:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1, first %Ln place(s)</source>
        <translation>
            <numerusform>%1, first %Ln place</numerusform>
            <numerusform>%1, first %Ln places</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 was read as Windows-1252: save it as "CSV UTF-8"</source>
        <translation>
            <numerusform>%1 was read as Windows-1252: save it as "CSV UTF-8"</numerusform>
            <numerusform>%1 were read as Windows-1252: save them as "CSV UTF-8"</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Publishing will remove %Ln file(s) from %1 that this program sent there and whose page is gone here:</source>
        <translation>
            <numerusform>Publishing will remove %Ln file from %1 that this program sent there and whose page is gone here:</numerusform>
            <numerusform>Publishing will remove %Ln files from %1 that this program sent there and whose pages are gone here:</numerusform>
        </translation>
    </message>
</context>
</TS>