#pragma once
// Plays enhanced-metafile records onto a CDC.
//
// The metafile's own coordinate system (world transform, mapping mode, window and viewport)
// is kept here and composed with the mapping of the header's frame onto the target rectangle,
// so every record is drawn through one transform into the target's logical units. When that
// transform keeps the axes (scale and translation only) rectangles, ellipses, arcs, clip
// rectangles and bitmaps go to the DC's own members; when it turns or shears them, shapes are
// drawn as the polygons of their outlines, clip rectangles become polygon regions and bitmaps
// are painted through the transform. Pens, brushes and fonts are made for the DC when a
// drawing record needs them, with widths and heights scaled and the font turned to match.
//
// Every field is read through EmfRecordReader: a record too short for what it claims is
// skipped whole. Object slots outside the table are ignored. The DC's state is saved in Begin
// and restored in End, so playback leaves the caller's objects, modes and clipping as they were.
#include "adapters/metafile/EmfRecords.h"

#include <QRegion>
#include <QTransform>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class CPen;
class CBrush;
class CFont;
class QImage;
class QPainterPath;
class EmfRecordReader;
struct EmfObject;

class EmfPlayer {
public:
    // pDC may be null: the records are then only walked. rect (the target, in pDC's logical
    // units) receives the header's frame; null plays at the reference device's pixels.
    EmfPlayer(CDC* pDC, const ENHMETAHEADER& header, DWORD handleCount, const RECT* rect);
    ~EmfPlayer();
    EmfPlayer(const EmfPlayer&) = delete;
    EmfPlayer& operator=(const EmfPlayer&) = delete;

    void Begin();
    void End();
    // Plays one record of size bytes (at least 8). FALSE when it is damaged or cannot be played.
    BOOL Play(const BYTE* record, std::size_t size);

    CDC* DC() const { return m_dc; }
    // The table handed to an enumeration procedure. Its slots hold no handles: the player
    // keeps the metafile's objects as records and makes them for the DC when drawing needs
    // them. FromTable finds the player of a table it handed out (null for any other).
    HANDLETABLE* Table() { return reinterpret_cast<HANDLETABLE*>(m_slots.data()); }
    static EmfPlayer* FromTable(const HANDLETABLE* table);
    int HandleCount() const { return int(m_objects.size()); }
    // The record an enumeration hands out and the bytes it really holds: a procedure that
    // enlarges the record's size field cannot make the player read further.
    void SetCurrentRecord(const void* record, std::size_t size);
    std::size_t AvailableBytes(const void* record, std::size_t claimed) const;

private:
    struct State {
        QTransform world;
        int mapMode = MM_TEXT;
        QPointF winOrg{0, 0};
        QPointF vpOrg{0, 0};
        QSizeF winExt{1, 1};
        QSizeF vpExt{1, 1};
        std::shared_ptr<const EmfObject> pen;
        std::shared_ptr<const EmfObject> brush;
        std::shared_ptr<const EmfObject> font;
    };
    // What a realised object was made for: the object and the transform's linear part.
    struct RealKey {
        const EmfObject* object = nullptr;
        qreal m11 = 0, m12 = 0, m21 = 0, m22 = 0;
        bool operator==(const RealKey& o) const
        {
            return object == o.object && m11 == o.m11 && m12 == o.m12 && m21 == o.m21 && m22 == o.m22;
        }
    };

    // Transform of logical metafile units to the target's logical units.
    void updateTransform();
    QTransform pageTransform() const;
    bool axisAligned() const;
    POINT mapPoint(double x, double y) const;
    std::vector<POINT> mapPoints(const std::vector<QPointF>& pts) const;
    double lineScale() const;

    void realizePen();
    void realizeBrush();
    void realizeFont();
    void forgetRealized();

    // The record families Play hands a record to; each answers nothing for a record not its own.
    std::optional<BOOL> playObjectRecord(const EmfRecordReader& r, DWORD type);
    std::optional<BOOL> playStateRecord(const EmfRecordReader& r, DWORD type);
    std::optional<BOOL> playModeRecord(const EmfRecordReader& r, DWORD type);
    std::optional<BOOL> playShapeRecord(const EmfRecordReader& r, DWORD type);
    std::optional<BOOL> playTextBitmapRecord(const EmfRecordReader& r, DWORD type);

    // Record groups.
    void playPoly(const EmfRecordReader& r, DWORD type);
    void playPolyPoly(const EmfRecordReader& r, DWORD type);
    void playBox(const EmfRecordReader& r, DWORD type);
    void playAngleArc(const EmfRecordReader& r);
    void playText(const EmfRecordReader& r, bool wide);
    // One EMRTEXT at offset at (its string and advances at offsets from the record's start).
    void playEmrText(const EmfRecordReader& r, std::size_t at, bool wide);
    // Text at (x, y) in metafile units; rcl (when not null) is the opaque or clip rectangle the
    // options name; dx the advances in metafile units (empty: the font's own).
    void drawText(LONG x, LONG y, UINT options, const RECTL* rcl, const QString& text, const std::vector<LONG>& dx);
    void playPolyText(const EmfRecordReader& r, bool wide);
    void playSmallText(const EmfRecordReader& r);
    void playPolyDraw(const EmfRecordReader& r, DWORD type);
    void playBlt(const EmfRecordReader& r, DWORD type);
    void playMaskBlt(const EmfRecordReader& r);
    void playPlgBlt(const EmfRecordReader& r);
    void playTransparentBlt(const EmfRecordReader& r);
    void playGradientFill(const EmfRecordReader& r);
    // A block transfer of the metafile rectangle (x, y, w, h): from the picture's src rectangle
    // when there is one, else the brush's pattern through the raster operation.
    void blitOrPattern(LONG x, LONG y, LONG w, LONG h, const QImage* img, const QRectF& src, DWORD rop);
    // The device pixels of the metafile rectangle (x, y, w, h) whose mask pixel, counted from
    // (xMask, yMask) one per metafile unit, is set; false when it cannot be worked out here.
    bool maskRegion(const QImage& mask, LONG xMask, LONG yMask, LONG x, LONG y, LONG w, LONG h, QRegion& out) const;
    void playDibBits(const EmfRecordReader& r, DWORD type);
    void playClipRect(const EmfRecordReader& r, bool exclude);
    void playSelectClipRegion(const EmfRecordReader& r);
    // Fill, frame, invert and paint of a region given in metafile units.
    void playRegion(const EmfRecordReader& r, DWORD type);
    // The rectangles of the RGNDATA at dataAt (its size at cbAt) as target device pixels.
    bool logicalRegion(const EmfRecordReader& r, std::size_t cbAt, std::size_t dataAt, QRegion& out) const;
    void playCreate(const EmfRecordReader& r, DWORD type);
    void playSelect(DWORD handle);
    void playRestore(LONG relative);
    // Draws a path given in metafile units through the transform: closed figures filled and
    // outlined, open ones outlined. continueFigure draws the first point with a line from the
    // current position.
    void drawOutline(const QPainterPath& path, bool closed, bool continueFigure);
    // An image drawn into the metafile rectangle (x, y, w, h) from its source rectangle.
    void drawImage(double x, double y, double w, double h, const QImage& img, const QRectF& src, DWORD rop,
                   double constantAlpha, bool blend);
    // The target region of a polygon in metafile units, in device pixels.
    QRegion deviceRegion(const std::vector<QPointF>& logicalPts) const;
    // Keeps the metafile's clipping inside the clipping the caller had.
    void limitClip();

    CDC* m_dc;
    QTransform m_base; // reference-device pixels to target logical units
    QTransform m_T;    // metafile logical units to target logical units
    bool m_transformOk = true;
    double m_pxPerMmX = 96 / 25.4;
    double m_pxPerMmY = 96 / 25.4;
    State m_s;
    std::vector<State> m_saved;
    std::size_t m_ignoredSaves = 0;
    std::vector<std::shared_ptr<const EmfObject>> m_objects;
    std::vector<HGDIOBJ> m_slots;
    int m_baseSave = 0;
    bool m_begun = false;
    bool m_hasInitialClip = false;
    QRegion m_initialClip;
    const void* m_current = nullptr;
    std::size_t m_currentSize = 0;

    std::unique_ptr<CPen> m_pen;
    std::unique_ptr<CBrush> m_brush;
    std::unique_ptr<CFont> m_font;
    RealKey m_penKey, m_brushKey, m_fontKey;
};
