/*
 * Keeps a private copy of a stored element together with the text form of what was read from it. A
 * later text form is compared with the kept one, and only an exact match gives the copy back.
 */
#include "series/UDurchgangSchaden.h"

#include <pugixml.hpp>

#include <cstring>
#include <string>

namespace {

struct TSchadenPuffer : pugi::xml_writer
{
    std::string Text;
    void write(const void* daten, size_t groesse) override
    {
        Text.append(static_cast<const char*>(daten), groesse);
    }
};

} // namespace

// Constructor and destructor stand here because the header only declares pugi::xml_document, which
// the unique_ptr needs complete to delete it.
TDurchgangSchaden::TDurchgangSchaden() = default;

TDurchgangSchaden::~TDurchgangSchaden() = default;

QByteArray TDurchgangSchaden::Vergleichsform(const pugi::xml_node& durchgang)
{
    pugi::xml_document kopie;
    pugi::xml_node d = kopie.append_copy(durchgang);
    for (pugi::xml_node k = d.first_child(); k;) {
        // Fetched before the removal, after which k no longer leads to its sibling.
        const pugi::xml_node naechster = k.next_sibling();
        if (std::strcmp(k.name(), "ErgebnisSet") == 0)
            d.remove_child(k);
        k = naechster;
    }
    TSchadenPuffer puffer;
    // Raw format leaves out indentation, so equal content gives equal bytes.
    kopie.save(puffer, "", pugi::format_raw, pugi::encoding_utf8);
    return QByteArray::fromStdString(puffer.Text);
}

void TDurchgangSchaden::Merke(const pugi::xml_node& gespeichert, const pugi::xml_node& alsGelesen)
{
    m_Doc = std::make_unique<pugi::xml_document>();
    m_Doc->append_copy(gespeichert);
    m_AlsGelesen = Vergleichsform(alsGelesen);
}

pugi::xml_node TDurchgangSchaden::Unveraendert(const pugi::xml_node& jetzt) const
{
    if (!m_Doc || Vergleichsform(jetzt) != m_AlsGelesen)
        return {};
    // The node belongs to m_Doc and is valid until the next Merke or Vergiss.
    return m_Doc->first_child();
}

void TDurchgangSchaden::Vergiss()
{
    Werte.clear();
    m_Doc.reset();
    m_AlsGelesen.clear();
}
