#pragma once
// What the media browser and the thumbnail tables read: the files of a
// folder by kind, picture sizes from the files' headers, pictures for
// thumbnails (JPEG decoded no larger than a thumbnail needs), and the TGA
// and PCX formats, which no library on the system reads in all their forms.

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace tabrix {

enum class TMediaCategory { Images, Animations, Sounds };

/// The extensions (without dot, lower case) a category lists, in the order
/// they are searched. Images: gif jpg png tif tga bmp pcx pcd, each with its
/// other spellings (jpeg, jpe, tiff).
QStringList MediaExtensions(TMediaCategory category);
/// True for a regular, readable file that is not hidden.
bool IsNormalFile(const QString& path);
/// The names (without folder) of the folder's normal files of the category,
/// extensions in any case, sorted without regard to case. Animations are
/// the GIFs that can be read and do not have exactly one frame.
QStringList ListMediaFiles(const QString& folder, TMediaCategory category);
/// The image extensions in searching order: a file's kind decides its
/// reader; an unknown kind gives -1.
int ImageKindRank(const QString& fileName);

/// The number of frames of a GIF file; -1 when it cannot be read.
int GifFrameCount(const QString& fileName);
/// A picture's size as its header gives it; invalid when not told.
QSize ReadImageSize(const QString& fileName);
/// A GIF, JPEG, PNG or BMP picture told by its first bytes, whatever its
/// name says; null when the file holds none of them or cannot be read.
/// atLeast as for ReadMediaImage.
QImage ReadPictureByContent(const QString& fileName, QSize atLeast = QSize());
/// The picture, in true colour; null when it cannot be read. A GIF, JPEG,
/// PNG or BMP is read by what it holds, the other kinds by their name. With atLeast
/// valid a JPEG may come smaller than its real size, never smaller than
/// atLeast (ReadImageSize tells the real size).
QImage ReadMediaImage(const QString& fileName, QSize atLeast = QSize());

/// TGA: colour-mapped, true-colour and grey, raw and run-length encoded,
/// 8, 15, 16, 24 and 32 bits. Null when not such a file.
QImage ReadTGAImage(const QByteArray& data);
/// PCX: 1, 4 (as four planes of one bit), 8 bits with a 256-colour palette
/// and 24 bits (three planes), run-length encoded or raw. Null when not such a file.
QImage ReadPCXImage(const QByteArray& data);

/// Where a picture of size image lands in a box: with keepAspect, a picture
/// that fits stays at its own size, centred; a larger one is scaled down to
/// fill one side, the margins on the other split evenly with each edge
/// rounded. Without keepAspect the whole box.
QRect ThumbnailPlacement(QSize image, QSize box, bool keepAspect);
/// The thumbnail: a box of the background colour with the picture placed in it.
/// The placement follows original when given (a JPEG read at a smaller scale
/// is still the larger picture), else the picture's own size.
QImage MakeThumbnail(const QImage& picture, QSize box, bool keepAspect, const QColor& background,
                     QSize original = QSize());
/// The thumbnail of a picture file, read no larger than it needs; null when
/// the file cannot be read. original receives the picture's own size.
QImage ReadThumbnail(const QString& fileName, QSize box, bool keepAspect, const QColor& background,
                     QSize* original = nullptr);

}  // namespace tabrix
