/*
 * Renders picture tables to image files in one output directory and writes the resource list that
 * names them. Images go through addImage and raw bytes through addFile; both claim the alias first
 * and record it only after a successful write. A failure does not stop the run but clears a shared
 * flag, so finish, called last, returns false.
 */
#include "picgen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainterPath>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>

void paintRowTile(QPainter& p, const QRect& r)
{
    QPainterPath tile;
    tile.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.fillPath(tile, QColor(255, 255, 255, 28));
}

PictureSink::PictureSink(const QString& outDir) : m_outDir(outDir)
{
    QDir().mkpath(m_outDir);
}

void PictureSink::addTable(const QList<PictureEntry>& table)
{
    for (const PictureEntry& e : table) {
        // An empty list becomes one empty state, so the loop still runs once and the picture keeps
        // its plain name.
        const QStringList states = e.states.isEmpty() ? QStringList{QString()} : e.states;
        for (const QString& state : states) {
            QImage img(e.size, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            {
                // The inner block ends painting before the image is handed on and saved.
                QPainter p(&img);
                p.setRenderHint(QPainter::Antialiasing, true);
                p.setRenderHint(QPainter::TextAntialiasing, true);
                e.paint(p, QRect(QPoint(0, 0), e.size), state);
            }
            addImage(e.name + state, img, e.format);
        }
    }
}

void PictureSink::addImage(const QString& alias, const QImage& image, const QString& format)
{
    if (!claimAlias(alias))
        return;
    QString file = alias;
    // Flattens the alias so no subdirectory is needed: "sysButton/dj" as png becomes
    // "sysButton_dj.png".
    file.replace(QLatin1Char('/'), QLatin1Char('_'));
    file += QLatin1Char('.') + format;
    const QString path = m_outDir + QLatin1Char('/') + file;
    QImage out = image;
    if (format == QLatin1String("bmp"))
        out = image.convertToFormat(QImage::Format_RGB32);
    if (!out.save(path, format.toLatin1().constData())) {
        std::fprintf(stderr, "picgen: cannot write %s\n", qPrintable(path));
        m_ok = false;
        return;
    }
    m_aliases << alias;
    m_files << file;
}

void PictureSink::addFile(const QString& alias, const QByteArray& data)
{
    if (!claimAlias(alias))
        return;
    QString file = alias;
    file.replace(QLatin1Char('/'), QLatin1Char('_'));
    // No extension is appended here, so the alias must carry its own.
    const QString path = m_outDir + QLatin1Char('/') + file;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size()) {
        std::fprintf(stderr, "picgen: cannot write %s\n", qPrintable(path));
        m_ok = false;
        return;
    }
    // Both lists grow together; image() and finish() pair them by index.
    m_aliases << alias;
    m_files << file;
}

bool PictureSink::claimAlias(const QString& alias)
{
    // One name, one picture: a second table drawing the same name would
    // overwrite the first one's file and leave the resource compiler two
    // entries of that name.
    if (m_aliases.contains(alias)) {
        std::fprintf(stderr, "picgen: the name %s is drawn twice\n", qPrintable(alias));
        m_ok = false;
        return false;
    }
    return true;
}

QImage PictureSink::image(const QString& alias) const
{
    // Finds only pictures already added, so a table reusing another's must run after it.
    const int i = m_aliases.indexOf(alias);
    if (i < 0)
        return QImage();
    return QImage(m_outDir + QLatin1Char('/') + m_files.at(i));
}

bool PictureSink::finish()
{
    QSaveFile f(m_outDir + QStringLiteral("/pictures.qrc"));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QTextStream out(&f);
    out.setCodec("UTF-8");
    out << "<RCC>\n  <qresource prefix=\"/\">\n";
    for (int i = 0; i < m_files.size(); ++i)
        out << "    <file alias=\"" << m_aliases.at(i) << "\">" << m_files.at(i) << "</file>\n";
    out << "  </qresource>\n</RCC>\n";
    // Pushes buffered text into the file before the commit.
    out.flush();
    // After an earlier failure the commit is skipped, leaving any existing pictures.qrc untouched.
    return m_ok && f.commit();
}
