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
</TS>
