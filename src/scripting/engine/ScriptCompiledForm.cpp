/*
 * Turns a Program into bytes and back. The bytes are a header, a payload of tagged sections in
 * fixed order and a checksum over the payload. Loading checks that envelope first, then Reader
 * takes the payload apart within its bounds, and last Validator checks the indices and trees
 * before the caller gets the program. Inside, a failure travels as BadInput; outside, it is a
 * German text. Writing and reading must name the same fields in the same order, so a change to one
 * needs the same change in the other.
 */
#include "scripting/engine/ScriptCompiledForm.h"

#include "scripting/engine/ScriptInterpreter.h"

#include <cstring>

namespace lwscript {

namespace {

constexpr char kMagic[4] = {'L', 'W', 'S', 'C'};
// The reader accepts exactly this number, so a changed layout needs a new one to keep old data
// from being misread.
constexpr quint16 kVersion = 1;
// The four checksum bytes at the end are not part of it, hence the "+ 4" wherever the whole length
// is meant.
constexpr int kHeaderSize = 4 + 2 + 4; // magic, version, payload length
// These limits bound the memory a program can ask for: a type entry takes 25 bytes in the data but
// may describe an array of a million elements.
constexpr qint64 kMaxElementsPerType = 1'000'000;
constexpr qint64 kMaxGlobalElements = 4'000'000;

// The numbers are stored in the data, from 1 for SecStrings to 11 for SecMain; inserting a section
// in the middle renumbers those behind it.
enum Section : quint8 {
    SecStrings = 1,
    SecUnits,
    SecConstants,
    SecTypes,
    SecGlobals,
    SecRoutines,
    SecNodes,
    SecLists,
    SecExterns,
    SecNamedConsts,
    SecMain,
};

// The common reflected CRC-32: start value and final XOR are all ones, and the text "123456789"
// gives 0xCBF43926. The table is built on the first call.
quint32 crc32(const char* data, qsizetype n)
{
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < n; ++i)
        c = table[(c ^ quint8(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Appends values byte by byte with the lowest byte first, so the result does not depend on the
// machine: u16(0x0102) appends 02 01.
class Writer
{
public:
    QByteArray buf;
    void u8(quint8 v) { buf.append(char(v)); }
    void u16(quint16 v)
    {
        for (int k = 0; k < 2; ++k)
            buf.append(char((v >> (8 * k)) & 0xFF));
    }
    void u32(quint32 v)
    {
        for (int k = 0; k < 4; ++k)
            buf.append(char((v >> (8 * k)) & 0xFF));
    }
    void u64(quint64 v)
    {
        for (int k = 0; k < 8; ++k)
            buf.append(char((v >> (8 * k)) & 0xFF));
    }
    void i32(qint32 v) { u32(quint32(v)); }
    void i64(qint64 v) { u64(quint64(v)); }
    void str(const QString& s)
    {
        // The length counts UTF-8 bytes, not characters: "ä" is stored as length 2, then C3 A4.
        const QByteArray u = s.toUtf8();
        u32(quint32(u.size()));
        buf.append(u);
    }
};

// Carries the reason of a refusal up to readCompiledForm or Validator::run, where it is caught and
// becomes plain text.
struct BadInput
{
    QString why;
};

// A cursor over borrowed bytes, which must outlive it. The reading methods call need before they
// advance, so the position never passes the end.
class Reader
{
public:
    Reader(const char* d, qsizetype n) : d_(d), n_(n) {}
    [[noreturn]] void bad(const QString& why) { throw BadInput{why}; }
    void need(qsizetype k)
    {
        // Comparing with the rest avoids the overflow that position plus length could cause. The
        // negative test catches a 32-bit length that does not fit a narrower qsizetype.
        if (k < 0 || n_ - p_ < k)
            bad(QStringLiteral("Daten zu kurz"));
    }
    quint8 u8()
    {
        need(1);
        return quint8(d_[p_++]);
    }
    quint16 u16()
    {
        need(2);
        quint16 v = 0;
        for (int k = 0; k < 2; ++k)
            v |= quint16(quint8(d_[p_++])) << (8 * k);
        return v;
    }
    quint32 u32()
    {
        need(4);
        quint32 v = 0;
        for (int k = 0; k < 4; ++k)
            v |= quint32(quint8(d_[p_++])) << (8 * k);
        return v;
    }
    quint64 u64()
    {
        need(8);
        quint64 v = 0;
        for (int k = 0; k < 8; ++k)
            v |= quint64(quint8(d_[p_++])) << (8 * k);
        return v;
    }
    qint32 i32() { return qint32(u32()); }
    qint64 i64() { return qint64(u64()); }
    // A count of elements each at least `minSize` bytes long: never more than the rest.
    quint32 count(qsizetype minSize)
    {
        const quint32 c = u32();
        // With 100 bytes left and elements of at least 25 bytes, 4 passes and 5 is refused, before
        // the caller's loop allocates anything. The product is formed in 64 bits and cannot wrap.
        if (qint64(c) * minSize > n_ - p_)
            bad(QStringLiteral("Anzahl passt nicht zur Datenmenge"));
        return c;
    }
    QString str()
    {
        const quint32 len = u32();
        need(qsizetype(len));
        const QString s = QString::fromUtf8(d_ + p_, qsizetype(len));
        p_ += qsizetype(len);
        return s;
    }
    // Reading the tag at each section start reveals at once when the reader has drifted from the
    // written layout.
    void section(Section s)
    {
        if (u8() != s)
            bad(QStringLiteral("Abschnitt %1 fehlt").arg(int(s)));
    }
    bool atEnd() const { return p_ == n_; }

private:
    const char* d_;
    qsizetype n_;
    qsizetype p_ = 0;
};

// The kinds that name a storage place. Var and Out arguments and the first argument of Inc, Dec
// and SetLength need one; assignments additionally take members and indexed properties.
bool isLvalueKind(NK k)
{
    return k == NK::LocalGet || k == NK::GlobalGet || k == NK::RefGet || k == NK::Index;
}

} // namespace

// Writes the program as it is, without validating it. The payload is built on its own first,
// because the header needs its length and the trailer its checksum.
QByteArray writeCompiledForm(const Program& prog)
{
    Writer w;
    w.u8(SecStrings);
    w.u32(quint32(prog.strings.size()));
    for (const QString& s : prog.strings)
        w.str(s);
    w.u8(SecUnits);
    w.u32(quint32(prog.units.size()));
    for (const QString& s : prog.units)
        w.str(s);
    w.u8(SecConstants);
    w.u32(quint32(prog.constants.size()));
    for (const Value& v : prog.constants) {
        w.u8(quint8(v.type()));
        switch (v.type()) {
        case VType::Bool:
            w.u8(v.boolValue() ? 1 : 0);
            break;
        case VType::Int:
            w.i64(v.intValue());
            break;
        // The bit pattern is copied, so the number comes back exactly, with no detour through
        // text.
        case VType::Float: {
            quint64 bits;
            const double d = v.floatValue();
            std::memcpy(&bits, &d, sizeof bits);
            w.u64(bits);
            break;
        }
        case VType::String:
            w.str(v.stringValue());
            break;
        // Null is complete with its tag byte.
        default:
            break;
        }
    }
    w.u8(SecTypes);
    w.u32(quint32(prog.types.size()));
    for (const TypeEntry& t : prog.types) {
        w.u8(quint8(t.kind));
        w.i64(t.low);
        w.i64(t.high);
        w.i32(t.elem);
        w.i32(t.className);
    }
    w.u8(SecGlobals);
    w.u32(quint32(prog.globals.size()));
    for (const GlobalEntry& g : prog.globals) {
        w.i32(g.name);
        w.i32(g.type);
    }
    w.u8(SecRoutines);
    w.u32(quint32(prog.routines.size()));
    for (const RoutineEntry& r : prog.routines) {
        w.i32(r.name);
        w.u8(r.isFunction ? 1 : 0);
        w.u32(quint32(r.params.size()));
        for (const ParamEntry& p : r.params) {
            w.i32(p.name);
            w.u8(quint8(p.mode));
            w.i32(p.slot);
            w.i32(p.type);
        }
        w.u32(quint32(r.localTypes.size()));
        for (qint32 t : r.localTypes)
            w.i32(t);
        w.i32(r.refCount);
        w.i32(r.resultSlot);
        w.i32(r.body);
        w.i32(r.line);
    }
    w.u8(SecNodes);
    w.u32(quint32(prog.nodes.size()));
    // A node takes 36 bytes: 1 + 1 + 2 and eight 32-bit fields. The reader's count check uses this
    // sum, so a new field changes it too.
    for (const Node& n : prog.nodes) {
        w.u8(quint8(n.kind));
        w.u8(n.op);
        w.u16(n.unit);
        w.i32(n.line);
        w.i32(n.col);
        w.i32(n.a);
        w.i32(n.b);
        w.i32(n.c);
        w.i32(n.d);
        w.i32(n.list);
        w.i32(n.count);
    }
    w.u8(SecLists);
    w.u32(quint32(prog.lists.size()));
    for (qint32 v : prog.lists)
        w.i32(v);
    w.u8(SecExterns);
    w.u32(quint32(prog.externs.size()));
    for (const ExternEntry& e : prog.externs) {
        w.u8(quint8(e.kind));
        w.i32(e.name);
        w.i32(e.paramCount);
        w.u64(e.varMask);
    }
    w.u8(SecNamedConsts);
    w.u32(quint32(prog.namedConsts.size()));
    for (const NamedConst& c : prog.namedConsts) {
        w.i32(c.name);
        w.i32(c.value);
    }
    w.u8(SecMain);
    w.i32(prog.mainRoutine);

    // The checksum covers the payload alone; the header fields are each compared directly on
    // reading.
    Writer out;
    out.buf.append(kMagic, 4);
    out.u16(kVersion);
    out.u32(quint32(w.buf.size()));
    out.buf.append(w.buf);
    out.u32(crc32(w.buf.constData(), w.buf.size()));
    return out.buf;
}

// Makes the length and checksum fit a payload that was changed in place or resized. For 100 bytes
// the payload is 86, its length goes to offset 6 behind magic and version, and the checksum to
// offset 96. What the payload says is still judged by the validation on loading. Data too short
// for header and checksum stays as it is.
void fixCompiledChecksum(QByteArray& bytes)
{
    if (bytes.size() < kHeaderSize + 4)
        return;
    const qsizetype payload = bytes.size() - kHeaderSize - 4;
    Writer len;
    len.u32(quint32(payload));
    bytes.replace(6, 4, len.buf);
    Writer c;
    // The data pointer is fetched only now, since the replace before may have moved the buffer.
    c.u32(crc32(bytes.constData() + kHeaderSize, payload));
    bytes.replace(bytes.size() - 4, 4, c.buf);
}

// Gives nullptr on refusal and, when error is not null, the reason in it; on success error is left
// untouched. The tests run from cheap to costly: size, magic, version, length, checksum, contents.
std::shared_ptr<Program> readCompiledForm(const QByteArray& bytes, QString* error)
{
    try {
        if (bytes.size() > kMaxCompiledSize)
            throw BadInput{QStringLiteral("zu groß")};
        if (bytes.size() < kHeaderSize + 4 || std::memcmp(bytes.constData(), kMagic, 4) != 0)
            throw BadInput{QStringLiteral("keine kompilierte Skriptdatei")};
        Reader head(bytes.constData(), kHeaderSize);
        head.u32(); // magic
        if (head.u16() != kVersion)
            throw BadInput{QStringLiteral("andere Version")};
        const quint32 payloadLen = head.u32();
        // Equality is required, so payload and checksum fill the rest exactly and the reads below
        // stay inside bytes. The comparison is made in 64 bits, where a huge stored length cannot
        // wrap.
        if (qint64(payloadLen) != qint64(bytes.size()) - kHeaderSize - 4)
            throw BadInput{QStringLiteral("Länge passt nicht")};
        const char* payload = bytes.constData() + kHeaderSize;
        Reader crcReader(payload + payloadLen, 4);
        if (crcReader.u32() != crc32(payload, payloadLen))
            throw BadInput{QStringLiteral("Prüfsumme falsch")};

        auto prog = std::make_shared<Program>();
        Reader r(payload, payloadLen);
        r.section(SecStrings);
        // The count is read once, in the loop's initialiser, before the first element. Four bytes
        // is the smallest string: a length of zero and no text.
        for (quint32 k = 0, n = r.count(4); k < n; ++k)
            prog->strings.push_back(r.str());
        r.section(SecUnits);
        for (quint32 k = 0, n = r.count(4); k < n; ++k)
            prog->units.push_back(r.str());
        r.section(SecConstants);
        // The minimum is one byte because a Null constant is only its tag.
        for (quint32 k = 0, n = r.count(1); k < n; ++k) {
            const quint8 tag = r.u8();
            switch (VType(tag)) {
            case VType::Null:
                prog->constants.push_back(Value());
                break;
            case VType::Bool:
                prog->constants.push_back(Value::fromBool(r.u8() != 0));
                break;
            case VType::Int:
                prog->constants.push_back(Value::fromInt(r.i64()));
                break;
            case VType::Float: {
                const quint64 bits = r.u64();
                double d;
                std::memcpy(&d, &bits, sizeof d);
                prog->constants.push_back(Value::fromFloat(d));
                break;
            }
            case VType::String:
                prog->constants.push_back(Value::fromString(r.str()));
                break;
            default:
                r.bad(QStringLiteral("unbekannte Konstante"));
            }
        }
        r.section(SecTypes);
        // 25 bytes are the kind, two 64-bit bounds and two 32-bit references.
        for (quint32 k = 0, n = r.count(25); k < n; ++k) {
            TypeEntry t;
            const quint8 kind = r.u8();
            // The raw byte is tested before the cast, so a TypeEntry never holds a kind outside
            // the enum.
            if (kind >= kTKindCount)
                r.bad(QStringLiteral("unbekannter Typ"));
            t.kind = TKind(kind);
            t.low = r.i64();
            t.high = r.i64();
            t.elem = r.i32();
            t.className = r.i32();
            prog->types.push_back(t);
        }
        r.section(SecGlobals);
        for (quint32 k = 0, n = r.count(8); k < n; ++k) {
            GlobalEntry g;
            g.name = r.i32();
            g.type = r.i32();
            prog->globals.push_back(g);
        }
        r.section(SecRoutines);
        // 29 bytes is a routine with neither parameters nor locals: name 4, flag 1, two counts of
        // 4 and four closing fields of 4 each.
        for (quint32 k = 0, n = r.count(29); k < n; ++k) {
            RoutineEntry e;
            e.name = r.i32();
            e.isFunction = r.u8() != 0;
            // A parameter takes 13 bytes: name 4, mode 1, slot 4 and type 4.
            for (quint32 j = 0, pc = r.count(13); j < pc; ++j) {
                ParamEntry p;
                p.name = r.i32();
                const quint8 mode = r.u8();
                if (mode > quint8(ParamMode::Out))
                    r.bad(QStringLiteral("unbekannte Parameterart"));
                p.mode = ParamMode(mode);
                p.slot = r.i32();
                p.type = r.i32();
                e.params.push_back(p);
            }
            for (quint32 j = 0, lc = r.count(4); j < lc; ++j)
                e.localTypes.push_back(r.i32());
            e.refCount = r.i32();
            e.resultSlot = r.i32();
            e.body = r.i32();
            e.line = r.i32();
            prog->routines.push_back(std::move(e));
        }
        r.section(SecNodes);
        for (quint32 k = 0, n = r.count(36); k < n; ++k) {
            Node nd;
            const quint8 kind = r.u8();
            // Only the kind is judged here. What the other fields refer to depends on it and may
            // lie in sections that are not read yet, so that waits for the validation.
            if (kind >= kNodeKindCount)
                r.bad(QStringLiteral("unbekannter Knoten"));
            nd.kind = NK(kind);
            nd.op = r.u8();
            nd.unit = r.u16();
            nd.line = r.i32();
            nd.col = r.i32();
            nd.a = r.i32();
            nd.b = r.i32();
            nd.c = r.i32();
            nd.d = r.i32();
            nd.list = r.i32();
            nd.count = r.i32();
            prog->nodes.push_back(nd);
        }
        r.section(SecLists);
        for (quint32 k = 0, n = r.count(4); k < n; ++k)
            prog->lists.push_back(r.i32());
        r.section(SecExterns);
        // 17 bytes are the kind, name, parameter count and the 64-bit mask.
        for (quint32 k = 0, n = r.count(17); k < n; ++k) {
            ExternEntry e;
            const quint8 kind = r.u8();
            if (kind > quint8(ExternKind::Class))
                r.bad(QStringLiteral("unbekannter Verweis"));
            e.kind = ExternKind(kind);
            e.name = r.i32();
            e.paramCount = r.i32();
            e.varMask = r.u64();
            prog->externs.push_back(e);
        }
        r.section(SecNamedConsts);
        for (quint32 k = 0, n = r.count(8); k < n; ++k) {
            NamedConst c;
            c.name = r.i32();
            c.value = r.i32();
            prog->namedConsts.push_back(c);
        }
        r.section(SecMain);
        prog->mainRoutine = r.i32();
        // Leftover bytes mean that the counts and the payload disagree, even though the checksum
        // matched.
        if (!r.atEnd())
            r.bad(QStringLiteral("Daten nach dem Ende"));
        // Up to here only the shape of the data is known to be right; its indices may still point
        // anywhere, so the program is not handed out before this passes.
        const QString why = validateProgram(*prog);
        if (!why.isEmpty())
            throw BadInput{why};
        return prog;
    } catch (const BadInput& b) {
        if (error)
            *error = b.why;
        return nullptr;
    }
}

namespace {

// Goes through types, globals, externs, routines, nodes and finally the routine trees. Each stage
// indexes with values an earlier one has checked, so the order must stay. It only reads the
// program, which must outlive it.
class Validator
{
public:
    explicit Validator(const Program& p) : p_(p) {}

    // Gives the first objection found, or an empty text when there is none.
    QString run()
    {
        try {
            check();
        } catch (const BadInput& b) {
            return b.why;
        }
        return QString();
    }

private:
    [[noreturn]] void bad(const QString& why) { throw BadInput{why}; }
    // Negative values are refused before the unsigned comparison, where -1 would become a huge
    // number.
    bool inRange(qint64 v, size_t n) const { return v >= 0 && quint64(v) < quint64(n); }
    void str(qint32 i)
    {
        if (!inRange(i, p_.strings.size()))
            bad(QStringLiteral("Verweis auf Text ungültig"));
    }
    void type(qint32 i)
    {
        if (!inRange(i, p_.types.size()))
            bad(QStringLiteral("Verweis auf Typ ungültig"));
    }
    // For the node kinds that call this, op holds a type kind and not an operator.
    void kindOp(quint8 op)
    {
        if (op >= kTKindCount)
            bad(QStringLiteral("Typ eines Knotens ungültig"));
    }
    // The entry's kind must fit as well, so a function cannot be named where a class is needed.
    void ext(qint32 i, ExternKind k)
    {
        if (!inRange(i, p_.externs.size()) || p_.externs[size_t(i)].kind != k)
            bad(QStringLiteral("Verweis auf Programmfunktion ungültig"));
    }
    // A child must stand before its parent and have only that parent.
    void child(qint32 c, size_t self)
    {
        // Node 5 may only have children from 0 to 4. This rules out cycles, so the later walk
        // always ends.
        if (c < 0 || quint64(c) >= self)
            bad(QStringLiteral("Knotenverweis ungültig"));
        // With one parent at most, the nodes form trees and the walk meets no node twice.
        if (++parents_[size_t(c)] > 1)
            bad(QStringLiteral("Knoten mehrfach verwendet"));
    }
    // Only -1 means that the child is absent; another negative value fails in child.
    void optChild(qint32 c, size_t self)
    {
        if (c != -1)
            child(c, self);
    }

    void check()
    {
        if (p_.units.isEmpty() || p_.units.size() > 1001)
            bad(QStringLiteral("Units ungültig"));
        if (p_.types.empty() || p_.types[0].kind != TKind::Variant)
            bad(QStringLiteral("Typtabelle ungültig"));
        // Holds how many elements a variable of each type occupies. It stays 1 for everything but
        // static arrays; a dynamic array has no size in its type.
        elements_.assign(p_.types.size(), 1);
        for (size_t k = 0; k < p_.types.size(); ++k) {
            const TypeEntry& t = p_.types[k];
            if (t.className != -1)
                str(t.className);
            if (t.kind == TKind::StaticArray || t.kind == TKind::DynArray) {
                // An element type must stand earlier in the table. So a type cannot contain
                // itself, and its element count is already final when it is used below.
                if (t.elem < 0 || quint64(t.elem) >= k)
                    bad(QStringLiteral("Elementtyp ungültig"));
            } else if (t.elem != -1) {
                bad(QStringLiteral("Elementtyp ungültig"));
            }
            if (t.kind == TKind::StaticArray) {
                // The bounds' range first: only then is their difference sure to fit.
                if (t.low < -(qint64(1) << 40) || t.high > (qint64(1) << 40) || t.high < t.low ||
                    t.high - t.low >= kMaxElementsPerType)
                    bad(QStringLiteral("Array-Grenzen ungültig"));
                // Neither factor exceeds a million, so the product fits in 64 bits. An array
                // [1..10] whose element type is [0..99] gives 10 * 100 = 1000.
                elements_[k] = (t.high - t.low + 1) * elements_[size_t(t.elem)];
                if (elements_[k] > kMaxElementsPerType)
                    bad(QStringLiteral("Array zu groß"));
            }
        }
        qint64 globalElements = 0;
        for (const GlobalEntry& g : p_.globals) {
            str(g.name);
            type(g.type);
            // The type call above must come first, since it makes this index valid.
            globalElements += elements_[size_t(g.type)];
        }
        if (globalElements > kMaxGlobalElements)
            bad(QStringLiteral("Globale Variablen zu groß"));
        for (const ExternEntry& e : p_.externs) {
            str(e.name);
            if (e.paramCount < 0 || e.paramCount > 64)
                bad(QStringLiteral("Parameterzahl ungültig"));
        }
        for (const NamedConst& c : p_.namedConsts) {
            str(c.name);
            if (!inRange(c.value, p_.constants.size()))
                bad(QStringLiteral("Konstante ungültig"));
        }
        // A value of -1 fails too: a program without a main routine is not accepted.
        if (!inRange(p_.mainRoutine, p_.routines.size()))
            bad(QStringLiteral("Hauptprogramm fehlt"));
        // Routines come before nodes because a call node is compared with the parameter list of
        // its routine.
        for (size_t k = 0; k < p_.routines.size(); ++k)
            checkRoutine(p_.routines[k], k == size_t(p_.mainRoutine));

        // The counters are filled by child while the nodes are checked, and the body test
        // afterwards relies on them.
        parents_.assign(p_.nodes.size(), 0);
        for (size_t k = 0; k < p_.nodes.size(); ++k)
            checkNode(k);
        // Every routine body is a root of its own.
        for (const RoutineEntry& r : p_.routines) {
            // Refuses a body that hangs inside another tree. Setting the counter to 1 also makes a
            // second routine with the same body fail.
            if (parents_[size_t(r.body)] != 0)
                bad(QStringLiteral("Routinenrumpf mehrfach verwendet"));
            parents_[size_t(r.body)] = 1;
        }
        // The walk follows children and lists without range checks of its own, so it has to come
        // after all nodes have passed.
        for (const RoutineEntry& r : p_.routines)
            walk(r);
    }

    void checkRoutine(const RoutineEntry& r, bool isMain)
    {
        str(r.name);
        if (r.localTypes.size() > 65536 || r.params.size() > 64)
            bad(QStringLiteral("Routine zu groß"));
        // Var and Out parameters are numbered in one row, all others in a second, both from 0. For
        // a value, a var and another value parameter the slots are 0, 0 and 1, with refCount 1 and
        // at least two locals.
        qint32 values = 0, refs = 0;
        for (const ParamEntry& pe : r.params) {
            str(pe.name);
            type(pe.type);
            if (pe.mode == ParamMode::Var || pe.mode == ParamMode::Out) {
                if (pe.slot != refs++)
                    bad(QStringLiteral("Parameterplatz ungültig"));
            } else if (pe.slot != values++) {
                bad(QStringLiteral("Parameterplatz ungültig"));
            }
        }
        // Value parameters are the first locals of the frame, so localTypes has to cover them.
        if (refs != r.refCount || size_t(values) > r.localTypes.size())
            bad(QStringLiteral("Parameterplätze ungültig"));
        // Limits the frame of one call as a whole, since many arrays of permitted size could add
        // up.
        qint64 elements = 0;
        for (qint32 t : r.localTypes) {
            type(t);
            elements += elements_[size_t(t)];
        }
        if (elements > kMaxElementsPerType)
            bad(QStringLiteral("Lokale Variablen zu groß"));
        // A function has a result slot and a procedure has none; one without the other is refused.
        if (r.isFunction != (r.resultSlot >= 0))
            bad(QStringLiteral("Ergebnisplatz ungültig"));
        // The result lies behind the value parameters, so it cannot share a slot with an argument.
        if (r.resultSlot >= 0 &&
            (r.resultSlot < values || quint64(r.resultSlot) >= r.localTypes.size()))
            bad(QStringLiteral("Ergebnisplatz ungültig"));
        if (isMain && (!r.params.empty() || r.isFunction))
            bad(QStringLiteral("Hauptprogramm ungültig"));
        // This also makes the body a valid index for the parent counters and for the start of the
        // walk.
        if (!inRange(r.body, p_.nodes.size()) || p_.nodes[size_t(r.body)].kind != NK::Block)
            bad(QStringLiteral("Routinenrumpf ungültig"));
    }

    void list(const Node& n, size_t self)
    {
        // The sum is formed in 64 bits, as start and count may both be near the 32-bit limit. An
        // empty list still needs a start that is not negative.
        if (n.count < 0 || n.list < 0 || qint64(n.list) + n.count > qint64(p_.lists.size()))
            bad(QStringLiteral("Liste ungültig"));
        for (int k = 0; k < n.count; ++k)
            child(p_.lists[size_t(n.list + k)], self);
    }
    // May be called only after list has accepted the node, and with k below its count; it checks
    // nothing itself.
    const Node& item(const Node& n, int k) const
    {
        return p_.nodes[size_t(p_.lists[size_t(n.list + k)])];
    }
    // The walk follows the list of whatever node it meets, so a kind without one must have a count
    // of 0.
    void noList(const Node& n)
    {
        if (n.count != 0)
            bad(QStringLiteral("Liste ungültig"));
    }

    // Checks what can be told from the node and the tables alone. Slot numbers depend on the
    // routine the node belongs to and are left to walk.
    void checkNode(size_t self)
    {
        const Node& n = p_.nodes[self];
        if (n.unit >= p_.units.size())
            bad(QStringLiteral("Unit ungültig"));
        switch (n.kind) {
        case NK::Const:
            noList(n);
            if (!inRange(n.a, p_.constants.size()))
                bad(QStringLiteral("Konstante ungültig"));
            break;
        case NK::LocalGet:
        case NK::RefGet:
            noList(n);
            kindOp(n.op);
            break;
        case NK::GlobalGet:
            noList(n);
            kindOp(n.op);
            if (!inRange(n.a, p_.globals.size()))
                bad(QStringLiteral("Globale Variable ungültig"));
            break;
        case NK::ObjectGet:
            noList(n);
            ext(n.a, ExternKind::Object);
            break;
        case NK::Unary:
            noList(n);
            if (n.op != quint8(Op::Neg) && n.op != quint8(Op::Not) && n.op != quint8(Op::Plus))
                bad(QStringLiteral("Operator ungültig"));
            child(n.a, self);
            break;
        case NK::Binary:
            noList(n);
            // Codes up to Op::Ge are taken as binary operators, so a new one must not be numbered
            // above it unless this limit moves too.
            if (n.op > quint8(Op::Ge))
                bad(QStringLiteral("Operator ungültig"));
            child(n.a, self);
            child(n.b, self);
            break;
        case NK::CallScript: {
            // Script code cannot call the main routine.
            if (!inRange(n.a, p_.routines.size()) || n.a == p_.mainRoutine)
                bad(QStringLiteral("Routine ungültig"));
            const RoutineEntry& r = p_.routines[size_t(n.a)];
            list(n, self);
            if (size_t(n.count) != r.params.size())
                bad(QStringLiteral("Parameterzahl ungültig"));
            // The count was compared before, so both the parameter and the argument exist for each
            // k. A sum such as x + 1 has no storage place and is refused for a Var or Out
            // parameter.
            for (int k = 0; k < n.count; ++k)
                if ((r.params[size_t(k)].mode == ParamMode::Var ||
                     r.params[size_t(k)].mode == ParamMode::Out) &&
                    !isLvalueKind(item(n, k).kind))
                    bad(QStringLiteral("Var-Parameter ungültig"));
            break;
        }
        case NK::CallExtern: {
            ext(n.a, ExternKind::Function);
            list(n, self);
            const ExternEntry& e = p_.externs[size_t(n.a)];
            if (n.count != e.paramCount)
                bad(QStringLiteral("Parameterzahl ungültig"));
            break;
        }
        // The member is known only by its name here, so the number of arguments cannot be compared
        // with anything.
        case NK::CallMethod:
        case NK::GetMember:
            if (n.kind == NK::CallMethod)
                list(n, self);
            else
                noList(n);
            child(n.a, self);
            str(n.b);
            break;
        case NK::Construct:
            ext(n.a, ExternKind::Class);
            str(n.b);
            list(n, self);
            break;
        case NK::Index:
        case NK::IndexedProp:
            kindOp(n.op);
            child(n.a, self);
            if (n.kind == NK::IndexedProp)
                str(n.b);
            list(n, self);
            if (n.count < 1)
                bad(QStringLiteral("Index fehlt"));
            break;
        case NK::SetCtor:
        case NK::Block:
            list(n, self);
            break;
        case NK::Range:
        case NK::In:
        case NK::While:
        case NK::TryFinally:
            noList(n);
            child(n.a, self);
            child(n.b, self);
            break;
        case NK::Is:
        case NK::As:
            noList(n);
            child(n.a, self);
            ext(n.b, ExternKind::Class);
            break;
        case NK::Cast:
            noList(n);
            kindOp(n.op);
            child(n.a, self);
            break;
        case NK::Intrinsic: {
            if (n.op >= kIntrinsicCount)
                bad(QStringLiteral("Standardfunktion ungültig"));
            list(n, self);
            const Intrinsic w = Intrinsic(n.op);
            // Inc and Dec take one or two arguments, SetLength exactly two and the others exactly
            // one.
            const int minA = w == Intrinsic::SetLength ? 2 : 1;
            const int maxA =
                (w == Intrinsic::Inc || w == Intrinsic::Dec || w == Intrinsic::SetLength) ? 2 : 1;
            if (n.count < minA || n.count > maxA)
                bad(QStringLiteral("Parameterzahl ungültig"));
            // These three change their first argument in place. It exists, because the minimum
            // above is at least 1.
            if ((w == Intrinsic::Inc || w == Intrinsic::Dec || w == Intrinsic::SetLength) &&
                !isLvalueKind(item(n, 0).kind))
                bad(QStringLiteral("Var-Parameter ungültig"));
            if (w == Intrinsic::SetLength && n.a != -1)
                type(n.a);
            break;
        }
        case NK::Assign: {
            noList(n);
            child(n.a, self);
            child(n.b, self);
            // The target's kind may be read only after child has accepted its index.
            const NK t = p_.nodes[size_t(n.a)].kind;
            if (!isLvalueKind(t) && t != NK::GetMember && t != NK::IndexedProp)
                bad(QStringLiteral("Zuweisungsziel ungültig"));
            break;
        }
        case NK::ExprStmt:
            noList(n);
            child(n.a, self);
            break;
        case NK::If:
            noList(n);
            child(n.a, self);
            child(n.b, self);
            optChild(n.c, self);
            break;
        case NK::Repeat:
            child(n.a, self);
            list(n, self);
            break;
        case NK::For: {
            noList(n);
            child(n.a, self);
            child(n.b, self);
            child(n.c, self);
            child(n.d, self);
            // The loop variable must be a plain variable; an array element is refused although it
            // may be assigned to.
            const NK v = p_.nodes[size_t(n.a)].kind;
            if (v != NK::LocalGet && v != NK::GlobalGet && v != NK::RefGet)
                bad(QStringLiteral("Schleifenvariable ungültig"));
            break;
        }
        case NK::Case:
            child(n.a, self);
            optChild(n.b, self);
            list(n, self);
            for (int k = 0; k < n.count; ++k)
                if (item(n, k).kind != NK::CaseArm)
                    bad(QStringLiteral("Case-Zweig ungültig"));
            break;
        case NK::CaseArm:
            child(n.a, self);
            list(n, self);
            break;
        case NK::TryExcept:
            child(n.a, self);
            optChild(n.b, self);
            list(n, self);
            for (int k = 0; k < n.count; ++k)
                if (item(n, k).kind != NK::On)
                    bad(QStringLiteral("Exception-Behandlung ungültig"));
            break;
        case NK::On:
            noList(n);
            ext(n.a, ExternKind::Class);
            child(n.c, self);
            break;
        case NK::Raise:
            noList(n);
            optChild(n.a, self);
            break;
        // A value is optional here. Whether the routine can return one, and in which slot, is
        // tested in walk.
        case NK::Exit:
            noList(n);
            kindOp(n.op);
            optChild(n.a, self);
            break;
        case NK::Break:
        case NK::Continue:
            noList(n);
            break;
        }
    }

    // Slots used inside a routine must lie within its frame; the tree must not be deeper
    // than the interpreter can walk.
    void walk(const RoutineEntry& r)
    {
        struct Item
        {
            qint32 node;
            int depth;
        };
        // Uses its own stack instead of recursion, so a very deep tree is refused by the depth
        // test and does not exhaust the thread's stack. The body has depth 1, its statements 2,
        // their expressions 3.
        std::vector<Item> stack{{r.body, 1}};
        const qint64 locals = qint64(r.localTypes.size());
        while (!stack.empty()) {
            const Item it = stack.back();
            stack.pop_back();
            if (it.depth > kMaxTreeDepth)
                bad(QStringLiteral("Zu tief verschachtelt"));
            const Node& n = p_.nodes[size_t(it.node)];
            // The first switch makes the tests that need the routine's frame; the second one below
            // finds the children.
            switch (n.kind) {
            case NK::LocalGet:
                if (n.a < 0 || n.a >= locals)
                    bad(QStringLiteral("Lokale Variable ungültig"));
                break;
            case NK::RefGet:
                // These slots count only the Var and Out parameters: with refCount 1, slot 0 is
                // the only valid one.
                if (n.a < 0 || n.a >= r.refCount)
                    bad(QStringLiteral("Var-Parameter ungültig"));
                break;
            case NK::On:
                // A handler may do without a variable, which is stored as -1.
                if (n.b != -1 && (n.b < 0 || n.b >= locals))
                    bad(QStringLiteral("Lokale Variable ungültig"));
                break;
            case NK::Exit:
                // An exit with a value is accepted only in a function and must name that
                // function's result slot.
                if (n.a != -1 && (r.resultSlot < 0 || n.b != r.resultSlot))
                    bad(QStringLiteral("Exit ungültig"));
                break;
            default:
                break;
            }
            // Optional children that are absent hold -1 and are passed over here.
            auto push = [&](qint32 c) {
                if (c >= 0)
                    stack.push_back({c, it.depth + 1});
            };
            // Must push exactly the fields that checkNode accepts as children of the same kind. A
            // forgotten field leaves its subtree without slot and depth tests; a field that is not
            // a child would be followed as a node index. A new node kind therefore needs its entry
            // in both places.
            switch (n.kind) {
            case NK::Unary:
            case NK::ExprStmt:
            case NK::Cast:
            case NK::GetMember:
            case NK::Is:
            case NK::As:
            case NK::Raise:
            case NK::Exit:
            case NK::CallMethod:
            case NK::Index:
            case NK::IndexedProp:
            case NK::Repeat:
            case NK::CaseArm:
                push(n.a);
                break;
            case NK::Binary:
            case NK::Range:
            case NK::In:
            case NK::While:
            case NK::TryFinally:
            case NK::Assign:
            case NK::Case:
            case NK::TryExcept:
                push(n.a);
                push(n.b);
                break;
            case NK::If:
                push(n.a);
                push(n.b);
                push(n.c);
                break;
            case NK::For:
                push(n.a);
                push(n.b);
                push(n.c);
                push(n.d);
                break;
            case NK::On:
                push(n.c);
                break;
            // Leaves end here, and so do kinds such as Block, SetCtor and the script and extern
            // calls, whose children are all in the list.
            default:
                break;
            }
            for (int k = 0; k < n.count; ++k)
                push(p_.lists[size_t(n.list + k)]);
        }
    }

    const Program& p_;
    // The number of parents found so far for each node.
    std::vector<int> parents_;
    // The element count of a variable of each type, filled before globals and locals are added up.
    std::vector<qint64> elements_;
};

} // namespace

// Can be used on a program that was never turned into bytes, too. An empty text means that no rule
// is broken.
QString validateProgram(const Program& prog)
{
    Validator v(prog);
    return v.run();
}

} // namespace lwscript
