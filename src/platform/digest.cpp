/*
 * Hashes bytes with Qt and returns a standard string, so callers need no Qt type.
 */
#include "platform/digest.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace ui {

std::string Sha256Hex(std::string_view bytes) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // The length is passed explicitly, so zero bytes within the data are hashed too.
  hash.addData(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
  const QByteArray hex = hash.result().toHex();
  return std::string(hex.constData(), size_t(hex.size()));
}

}  // namespace ui
