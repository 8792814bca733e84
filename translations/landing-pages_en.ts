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
</context>
<context>
    <name>SiteData</name>
    <message numerus="yes">
        <source>%Ln field(s), but %1 has %2 columns: %3</source>
        <translation>
            <numerusform>%Ln field, but %1 has %2 columns: %3</numerusform>
            <numerusform>%Ln fields, but %1 has %2 columns: %3</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message numerus="yes">
        <source>and %n more, under Show Details</source>
        <translation>
            <numerusform>and %n more, under Show Details</numerusform>
            <numerusform>and %n more, under Show Details</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 written to %2</source>
        <translation>
            <numerusform>%1 written to %2</numerusform>
            <numerusform>%1 written to %2</numerusform>
        </translation>
    </message>
</context>
</TS>
