<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>MainLeftHeaderWidget</name>
    <message>
        <source>logo_title&#x92;</source>
        <translation>高音质Plumo</translation>
    </message>
</context>
</TS>
