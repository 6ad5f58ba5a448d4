#pragma once

// Shared pieces of the library tests: a store on a fresh folder with a clock the test moves,
// sample images and documents, and file helpers.
#include "LibraryPrinters.h"
#include "Models/AnnotationDocumentState.h"
#include "Storage/CaptureLibraryStore.h"
#include "Support/JsonFormat.h"
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace quillora::test {

// What an entry is after a write and a read: dates in whole seconds.
inline CaptureItem reloaded(CaptureItem item)
{
    item.createdAt = JsonFormat::wholeSeconds(item.createdAt);
    item.updatedAt = JsonFormat::wholeSeconds(item.updatedAt);
    return item;
}

inline QDateTime utcTime(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// An opaque image with some structure, so PNG and scaling have something to do.
inline QImage sampleImage(int width, int height, QRgb color = qRgb(40, 120, 200))
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    for (int y = 0; y < height; y += 7)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, 90));
    return image;
}

// Created on a whole second, so that it reads back from a document file equal.
inline AnnotationItem pin(double x, double y, const QString& comment)
{
    return AnnotationItem(QUuid::createUuid(),
                          AnnotationKind(AnnotationKind::NumberedPin{Point(x, y), std::nullopt, comment}),
                          AnnotationStyle(), utcTime(2024, 1, 1, 0, 0, 0));
}

inline AnnotationDocumentState stateWith(QList<AnnotationItem> annotations)
{
    AnnotationDocumentState state;
    state.annotations = std::move(annotations);
    return state;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Names in the folder that start with the prefix.
inline QStringList filesStartingWith(const QString& folder, const QString& prefix)
{
    return QDir(folder).entryList({prefix + QLatin1Char('*')}, QDir::Files, QDir::Name);
}

// The count of a pruning or clearing that must succeed.
inline int removed(const Expected<int>& result)
{
    EXPECT_TRUE(result) << (result ? QString() : result.error().message).toStdString();
    return result ? *result : -1;
}

// The ids of the entries, in their order.
inline QList<QUuid> ids(const QList<CaptureItem>& items)
{
    QList<QUuid> result;
    for (const CaptureItem& item : items)
        result.append(item.id);
    return result;
}

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        folder = m_dir.path() + QStringLiteral("/Library");
    }

    std::unique_ptr<CaptureLibraryStore> openStore(CaptureLibraryStore::IdSource ids = {})
    {
        return std::make_unique<CaptureLibraryStore>(
            folder, [this] { return clock; }, std::move(ids));
    }

    QString indexPath() const { return folder + QStringLiteral("/index.json"); }

    QString folder;
    QDateTime clock = utcTime(2024, 3, 3, 10, 0, 0, 700);

private:
    QTemporaryDir m_dir{sandboxRoot() + QStringLiteral("/library-XXXXXX")};
};

} // namespace quillora::test
