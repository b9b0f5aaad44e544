#include "store/Pem.h"

#include <optional>

namespace pem {

namespace {

// One DER element: its tag, and where its contents and the element end.
struct Element {
    unsigned char tag = 0;
    QByteArrayView contents;
    QByteArrayView rest; // what follows it
};

std::optional<Element> element(QByteArrayView der)
{
    if (der.size() < 2)
        return std::nullopt;
    const auto tag = static_cast<unsigned char>(der[0]);
    const auto first = static_cast<unsigned char>(der[1]);
    qsizetype header = 2;
    qint64 length = first;
    if (first & 0x80) {
        // Long form: the next 1 to 4 bytes hold the length (a certificate or key is far below 4 GiB).
        const int bytes = first & 0x7f;
        if (bytes < 1 || bytes > 4 || der.size() < 2 + bytes)
            return std::nullopt;
        length = 0;
        for (int i = 0; i < bytes; ++i)
            length = length << 8 | static_cast<unsigned char>(der[2 + i]);
        header += bytes;
    }
    if (length > der.size() - header)
        return std::nullopt;
    return Element{tag, der.sliced(header, static_cast<qsizetype>(length)),
                   der.sliced(header + static_cast<qsizetype>(length))};
}

constexpr unsigned char sequenceTag = 0x30;
constexpr unsigned char integerTag = 0x02;
constexpr unsigned char bitStringTag = 0x03;
constexpr unsigned char objectTag = 0x06;

} // namespace

QList<QByteArray> blocks(const QByteArray& text, QByteArrayView label)
{
    const QByteArray begin = "-----BEGIN " + label.toByteArray() + "-----";
    const QByteArray end = "-----END " + label.toByteArray() + "-----";
    QList<QByteArray> found;
    for (qsizetype at = text.indexOf(begin); at >= 0; at = text.indexOf(begin, at + begin.size())) {
        const qsizetype from = at + begin.size();
        const qsizetype to = text.indexOf(end, from);
        if (to < 0)
            break;
        QByteArray base64 = text.mid(from, to - from);
        base64.replace('\r', "").replace('\n', "").replace('\t', "").replace(' ', "");
        if (auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors))
            found << *decoded;
    }
    return found;
}

bool isSequence(QByteArrayView der)
{
    const std::optional<Element> whole = element(der);
    return whole && whole->tag == sequenceTag && whole->rest.isEmpty();
}

bool isRsaPublicKeyInfo(QByteArrayView der)
{
    // SEQUENCE { SEQUENCE { OBJECT rsaEncryption, NULL }, BIT STRING { SEQUENCE { INTEGER, INTEGER } } }
    static constexpr char rsaEncryption[] = "\x2a\x86\x48\x86\xf7\x0d\x01\x01\x01"; // 1.2.840.113549.1.1.1
    const std::optional<Element> info = element(der);
    if (!info || info->tag != sequenceTag || !info->rest.isEmpty())
        return false;
    const std::optional<Element> algorithm = element(info->contents);
    if (!algorithm || algorithm->tag != sequenceTag)
        return false;
    const std::optional<Element> oid = element(algorithm->contents);
    if (!oid || oid->tag != objectTag ||
        oid->contents != QByteArrayView(rsaEncryption, sizeof rsaEncryption - 1))
        return false;
    const std::optional<Element> key = element(algorithm->rest);
    if (!key || key->tag != bitStringTag || !key->rest.isEmpty() || key->contents.isEmpty() ||
        key->contents[0] != '\0') // no unused bits
        return false;
    const std::optional<Element> numbers = element(key->contents.sliced(1));
    if (!numbers || numbers->tag != sequenceTag || !numbers->rest.isEmpty())
        return false;
    const std::optional<Element> modulus = element(numbers->contents);
    if (!modulus || modulus->tag != integerTag || modulus->contents.isEmpty())
        return false;
    const std::optional<Element> exponent = element(modulus->rest);
    return exponent && exponent->tag == integerTag && !exponent->contents.isEmpty() &&
           exponent->rest.isEmpty();
}

} // namespace pem
