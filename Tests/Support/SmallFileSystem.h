#pragma once

#include <QString>

#include <memory>

namespace quillora::test {

// A small file system of its own mounted at a folder (a tmpfs), to meet a full disk or a
// read-only library for real, also as root, whom permission bits do not stop. Mounting needs
// the right to mount; without it mount() gives nothing and the caller skips.
class SmallFileSystem {
public:
    static std::unique_ptr<SmallFileSystem> mount(const QString& folder, qint64 bytes);
    ~SmallFileSystem();

    const QString& path() const { return m_path; }
    // Fills every free byte and every free file slot, so that the next write, new file or new
    // folder fails with "No space left on device".
    bool fill() const;
    bool makeReadOnly() const;

private:
    explicit SmallFileSystem(QString path, QByteArray options);

    QString m_path;
    QByteArray m_options;
};

} // namespace quillora::test
