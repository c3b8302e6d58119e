<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ErrorText</name>
    <message>
        <source>Something went wrong.</source>
        <translation>Etwas ist schiefgelaufen.</translation>
    </message>
</context>
<context>
    <name>SupportedMedia</name>
    <message>
        <source>Supports %1</source>
        <translation>Unterstützt %1</translation>
    </message>
</context>
</TS>
