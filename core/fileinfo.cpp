/*
 * Keeps one value per tag key, the latest replacing any earlier, and compares tracks by path,
 * length and tags.
 */
#include "fileinfo.h"

FileInfo::FileInfo(const QString& path) : m_path(path) {}

void FileInfo::setMetaData(int key, const QString& value)
{
    m_metaData.insert(key, value);
}

bool FileInfo::operator==(const FileInfo& other) const
{
    return m_path == other.m_path && m_length == other.m_length && m_metaData == other.m_metaData;
}
