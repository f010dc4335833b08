/*
 * Thin steps between a picked file name and the image and model: encodeForSave has to run before
 * writeToFile, which writes the image as it stands and takes no model.
 */
#include "file_transfer.h"

namespace bq {

QString withHexSuffix(const QString &chosenName)
{
    static const QString suffix = QStringLiteral(".hex");
    return chosenName.endsWith(suffix, Qt::CaseSensitive) ? chosenName : chosenName + suffix;
}

DecodeResult loadFromFile(const QString &path, HexImage &image, Model &model)
{
    return loadImageFile(path, image, model);
}

Outcome encodeForSave(HexImage &image, const Model &model)
{
    // The check comes before updatedata, so a refusal leaves the image unencoded.
    const QString problem = imageProblem(image.newLines);
    if (!problem.isEmpty())
        return Outcome::failure(QStringLiteral("There is no settings image to save.\n%1").arg(problem));
    updatedata(image, model);
    return Outcome::success();
}

Outcome writeToFile(const QString &chosenName, const HexImage &image)
{
    return image.write_hex_with_checksums(withHexSuffix(chosenName));
}

} // namespace bq
