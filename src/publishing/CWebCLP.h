#pragma once
// A picture section ("[CLP]") as the web-print package reader holds it. Writing spells a backing
// and a shadow out as extra picture sections; making resources exports the processed picture.
#include "publishing/CWebObj.h"

#include <QString>

#include <functional>

class CDrawImage;

class CWebCLP : public CWebObj {
public:
    void ParseKey(const QByteArray& line) override;
    void Write(CFile* pFile) override;
    void MakeResources() override;
    void ShareResource(CWebObj* pOther) override;

    // The seam of the picture export (source, target; TRUE when written); empty: the export.
    using ExportFn = std::function<bool(const QString& source, const QString& target, const CWebCLP& clp)>;
    struct PictureExport { using Value = ExportFn; };

    QByteArray m_FNM;
    int m_nREP = 0, m_nOLT = 0;
    int m_OLP[4] = {0, 0, 0, 0};
    int m_EFT[12] = {};
    QByteArray m_MKP;
    double m_RAT[4] = {0.0, 0.0, 1.0, 1.0};
    QByteArray m_SPE;
    QByteArray m_sourceName;   // FNM before the resources were made (for sharing)

    // The file a picture export with a mask made: the raster source's own file name after the
    // export (a PNG that may differ from target), else target.
    static QString MaskedFileName(const CDrawImage& picture, const QString& target);

private:
    void WritePictureKeys(CFile* pFile, const QByteArray& fileName, bool bWithSpe);
};
