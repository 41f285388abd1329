// SPDX-License-Identifier: MIT
// Asks KIO for previews of the files given, as Dolphin does (PreviewJob with
// every thumbnail creator KIO finds), and prints one line for each:
// "NAME MIME-TYPE WIDTHxHEIGHT", or "NAME MIME-TYPE failed".
// Usage: kio_preview SIZE FILE...
#include <KFileItem>
#include <KIO/PreviewJob>
#include <QGuiApplication>
#include <QPixmap>
#include <QUrl>
#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: kio_preview SIZE FILE...\n");
    return 1;
  }
  const int size = QString::fromLocal8Bit(argv[1]).toInt();
  KFileItemList items;
  for (int i = 2; i < argc; ++i) {
    items << KFileItem(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i])));
  }
  QStringList plugins = KIO::PreviewJob::availablePlugins();
  auto* job = KIO::filePreview(items, QSize(size, size), &plugins);
  QObject::connect(job, &KIO::PreviewJob::gotPreview, [](const KFileItem& item, const QPixmap& p) {
    std::printf("%s %s %dx%d\n", qPrintable(item.url().fileName()), qPrintable(item.mimetype()),
                p.width(), p.height());
  });
  QObject::connect(job, &KIO::PreviewJob::failed, [](const KFileItem& item) {
    std::printf("%s %s failed\n", qPrintable(item.url().fileName()), qPrintable(item.mimetype()));
  });
  QObject::connect(job, &KJob::result, &app, &QGuiApplication::quit);
  return app.exec();
}
