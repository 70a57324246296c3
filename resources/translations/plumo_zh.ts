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
<context>
    <name>ChangeSkin_Dialog</name>
    <message>
        <source>Open Image</source>
        <translation>打开图片</translation>
    </message>
    <message>
        <source>Image Files(*.jpg *.png)</source>
        <translation>图片文件(*.jpg *.png)</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>PlayListTitleBar</name>
    <message>
        <source>Choose a directory</source>
        <translation>选择文件夹</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>选择要打开的一个或多个文件</translation>
    </message>
    <message>
        <source>All Supported Bitstreams</source>
        <translation>所有支持的格式</translation>
    </message>
</context>
</TS>
