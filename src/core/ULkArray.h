#pragma once
// Fixed-size arrays with the index bounds the shared records use (slots 1..8, monitors 0..8,
// stations 1..4, ...). The records are read and written with those numbers everywhere, so
// the array takes them as they are instead of every caller subtracting the lower bound.
//
// An index outside the bounds is a programming error: it ends the program with a message
// (in every build type) rather than silently writing into the neighbouring field. Callers
// that take an index from outside (device data, scripts, documents) check it with Gueltig().
//
// LkArray is a plain aggregate: no allocation, trivially copyable when T is.

#include <QtGlobal>

[[noreturn]] void LkArrayIndexFehler(int index, int von, int bis);

template <typename T, int Von, int Bis> struct LkArray
{
    static_assert(Bis >= Von, "empty index range");
    static constexpr int Erster = Von;
    static constexpr int Letzter = Bis;
    static constexpr int Anzahl = Bis - Von + 1;

    T Werte[Anzahl]{};

    static constexpr bool Gueltig(int i) { return i >= Von && i <= Bis; }

    constexpr T& operator[](int i)
    {
        if (!Gueltig(i)) [[unlikely]]
            LkArrayIndexFehler(i, Von, Bis);
        return Werte[i - Von];
    }
    constexpr const T& operator[](int i) const
    {
        if (!Gueltig(i)) [[unlikely]]
            LkArrayIndexFehler(i, Von, Bis);
        return Werte[i - Von];
    }

    constexpr T* begin() { return Werte; }
    constexpr T* end() { return Werte + Anzahl; }
    constexpr const T* begin() const { return Werte; }
    constexpr const T* end() const { return Werte + Anzahl; }
    static constexpr int size() { return Anzahl; }

    constexpr void Fuelle(const T& wert)
    {
        for (T& w : Werte)
            w = wert;
    }
    static constexpr LkArray Gefuellt(const T& wert)
    {
        LkArray a;
        a.Fuelle(wert);
        return a;
    }

    friend constexpr bool operator==(const LkArray& a, const LkArray& b)
    {
        for (int i = 0; i < Anzahl; ++i)
            if (!(a.Werte[i] == b.Werte[i]))
                return false;
        return true;
    }
};

// A program-wide array record (FahrerData, FahrzeugData, ...) that lives on the heap and is
// reached through this handle: `FahrerData[slot].FahrerName`. The handle is constant-
// initialised (null), so there is no static initialisation order; ErzeugeLkData() sets it.
template <typename T, int Von, int Bis> class LkGlobalArray
{
public:
    using Feld = LkArray<T, Von, Bis>;

    constexpr LkGlobalArray() = default;
    LkGlobalArray(const LkGlobalArray&) = delete;
    LkGlobalArray& operator=(const LkGlobalArray&) = delete;

    T& operator[](int i) const
    {
        Q_ASSERT(m_feld);
        return (*m_feld)[i];
    }
    Feld* get() const { return m_feld; }
    explicit operator bool() const { return m_feld != nullptr; }
    static constexpr bool Gueltig(int i) { return Feld::Gueltig(i); }

    // Only the creating and freeing functions of the records call these.
    void Setze(Feld* feld) { m_feld = feld; }
    Feld* Nimm()
    {
        Feld* f = m_feld;
        m_feld = nullptr;
        return f;
    }

private:
    Feld* m_feld = nullptr;
};
