/*
 * Pins down how eighteen picture filters start out, store themselves and copy. The table from
 * Filters() drives the first three tests: each entry makes a fresh effect and lists its command
 * id, its starting parameters and the order of its stored record. Mark gives the parameters
 * distinct values, so a swapped, skipped or repeated one shows up in the record. Store and Ints
 * turn an effect into integers, while Bytes and Load go the other way from a record written by
 * hand. The last tests cover single filters whose record, copying or registration needs a closer
 * look.
 */
#include "pictures/FilterPrototypes.h"
#include "framework/archive/CArchive.h"
#include "framework/except/CArchiveException.h"
#include "framework/file/CMemFile.h"
#include "pictures/PEffect3DMosic.h"
#include "pictures/PEffectBricksTexture.h"
#include "pictures/PEffectDRY.h"
#include "pictures/PEffectDiffuseGlow.h"
#include "pictures/PEffectEmboss.h"
#include "pictures/PEffectFindEdge.h"
#include "pictures/PEffectFreeLight.h"
#include "pictures/PEffectGaussionBlur.h"
#include "pictures/PEffectGlassEffect.h"
#include "pictures/PEffectGlow.h"
#include "pictures/PEffectImpression.h"
#include "pictures/PEffectPixlate.h"
#include "pictures/PEffectPointillist.h"
#include "pictures/PEffectRipple.h"
#include "pictures/PEffectShadow.h"
#include "pictures/PEffectUnsharpMask.h"
#include "pictures/PEffectWind.h"
#include "pictures/PEffectZigZag.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <functional>
#include <memory>
#include <vector>

namespace {

QByteArray Store(PEffectBase& effect)
{
    CMemFile file;
    {
        // The archive lives in its own scope and is closed before Detach, so whatever it still
        // buffers has reached the file when the bytes are taken.
        CArchive ar(&file, CArchive::store);
        effect.Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

std::vector<int> Ints(const QByteArray& bytes)
{
    std::vector<int> ints;
    // A tail shorter than four bytes is dropped without notice, which is why the record test also
    // compares the byte count.
    for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4)
        ints.push_back(qFromLittleEndian<qint32>(bytes.constData() + i));
    return ints;
}

// The inverse of Ints: {33976, 45} becomes eight bytes, low byte first, whatever the byte order of
// the machine.
QByteArray Bytes(const std::vector<int>& ints)
{
    QByteArray bytes;
    for (int v : ints) {
        char le[4];
        qToLittleEndian<qint32>(v, le);
        bytes.append(le, 4);
    }
    return bytes;
}

// Reads bytes into the effect; the archive error's cause, or -1.
int Load(PEffectBase& effect, const QByteArray& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    // Only the archive's own exception becomes a return value; anything else escapes and fails the
    // test.
    try {
        effect.Serialize(ar);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return -1;
}

// Every parameter set to a value that tells it apart: k(i) = 100 + i.
void Mark(PEffectBase& effect)
{
    // The index starts at 0 and the k numbers at 1, so m_params[0] is k1 and gets 101, and
    // m_params[11] is k12 and gets 112.
    for (std::size_t i = 0; i < effect.m_params.size(); ++i)
        effect.m_params[i] = int(101 + i);
}

struct Filter {
    // Gives a new effect on each call, so changing one never affects a later test.
    std::function<std::unique_ptr<PEffectBase>()> make;
    int nCommandId;
    // May be shorter than m_params; the parameters beyond it are expected to be 0.
    std::vector<int> defaults;   // the constructor's k1, k2, ...
    // Read each value as 100 plus the k number: {101, 103, 102} means k1, k3, k2. A record may
    // leave parameters out or repeat one, as PEffectFreeLight does with k12.
    std::vector<int> stored;     // what Mark'ed parameters store after the command id
};

const std::vector<Filter>& Filters()
{
    // PEffect3DMosic is the entry to read with care: it starts with twelve zeros but stores only
    // seven parameters, in the order k7, k8, k9, k10, k1, k5, k6.
    static const std::vector<Filter> filters = {
        {[] { return std::make_unique<PEffectShadow>(FALSE); }, 33976, {1, 0, 0}, {101, 103, 102}},
        {[] { return std::make_unique<PEffect3DMosic>(FALSE); }, 33977, std::vector<int>(12, 0),
         {107, 108, 109, 110, 101, 105, 106}},
        {[] { return std::make_unique<PEffectRipple>(FALSE); }, 33975, {30, 6, 0, 0, 0, 0, 0, 1},
         {101, 102, 103, 104, 105, 106, 107, 108}},
        {[] { return std::make_unique<PEffectZigZag>(FALSE); }, 33978, {30, 6, 0, 0, 0, 0, 0, 17},
         {101, 102, 103, 104, 105, 106, 107, 108}},
        {[] { return std::make_unique<PEffectDRY>(FALSE); }, 33961, {0}, {101}},
        {[] { return std::make_unique<PEffectImpression>(FALSE); }, 33962, {0, 0}, {101, 102}},
        {[] { return std::make_unique<PEffectPointillist>(FALSE); }, 33974, {0, 0, 2, 16},
         {101, 102, 103, 104}},
        {[] { return std::make_unique<PEffectGaussionBlur>(FALSE); }, 33963, {0}, {101}},
        {[] { return std::make_unique<PEffectDiffuseGlow>(FALSE); }, 33964, {0, 0, 0, 0, 0xFFFFFF},
         {101, 102, 103, 104, 105}},
        {[] { return std::make_unique<PEffectWind>(FALSE); }, 33965, {0, 0, 0}, {101, 102, 103}},
        {[] { return std::make_unique<PEffectFindEdge>(FALSE); }, 33966, {0, 0, 0}, {101, 102, 103}},
        {[] { return std::make_unique<PEffectEmboss>(FALSE); }, 33967, {0, 315, 0, 0, 0},
         {101, 103, 102, 104, 105}},
        {[] { return std::make_unique<PEffectGlow>(FALSE); }, 33968, {0, 0, 0}, {101, 102, 103}},
        {[] { return std::make_unique<PEffectFreeLight>(FALSE); }, 33969,
         {48, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 4104}, {101, 103, 112, 112}},
        {[] { return std::make_unique<PEffectGlassEffect>(FALSE); }, 33970, {0, 0, 17}, {101, 102, 103}},
        {[] { return std::make_unique<PEffectPixlate>(FALSE); }, 33971, {0, 0, 0, 0, 0, 2578},
         {101, 102, 103, 104, 105, 106}},
        {[] { return std::make_unique<PEffectBricksTexture>(FALSE); }, 33972,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
         {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114}},
        {[] { return std::make_unique<PEffectUnsharpMask>(FALSE); }, 33973, {0, 0, 0, 0},
         {101, 102, 103, 104}},
    };
    return filters;
}

} // namespace

TEST(PEffectBase, ConstructorValuesAndCommandIds)
{
    for (const Filter& f : Filters()) {
        const auto effect = f.make();
        SCOPED_TRACE(effect->GetRuntimeClass()->m_lpszClassName);
        EXPECT_EQ(effect->m_nCommandId, f.nCommandId);
        EXPECT_FALSE(effect->m_bPrototype);
        // Runs over the whole array and not just the listed defaults, so a stray value behind the
        // last listed parameter fails too.
        for (std::size_t i = 0; i < effect->m_params.size(); ++i)
            EXPECT_EQ(effect->m_params[i], i < f.defaults.size() ? f.defaults[i] : 0) << "k" << i + 1;
    }
}

TEST(PEffectBase, StoresTheCommandIdThenItsRecordOrder)
{
    for (const Filter& f : Filters()) {
        const auto effect = f.make();
        SCOPED_TRACE(effect->GetRuntimeClass()->m_lpszClassName);
        Mark(*effect);
        std::vector<int> want = {f.nCommandId};
        want.insert(want.end(), f.stored.begin(), f.stored.end());
        const QByteArray bytes = Store(*effect);
        // Catches stray bytes at the end that Ints would drop.
        EXPECT_EQ(bytes.size(), qsizetype(4 * want.size()));
        EXPECT_EQ(Ints(bytes), want);
    }
}

TEST(PEffectBase, ReadsBackWhatItStored)
{
    for (const Filter& f : Filters()) {
        const auto source = f.make();
        SCOPED_TRACE(source->GetRuntimeClass()->m_lpszClassName);
        Mark(*source);
        const QByteArray bytes = Store(*source);
        const auto target = f.make();
        ASSERT_EQ(Load(*target, bytes), -1);
        // Compares the stored bytes and not the parameters: a filter that leaves some out of its
        // record cannot bring them back, so the two arrays may differ after a correct load.
        EXPECT_EQ(Store(*target), bytes);
    }
}

TEST(PEffectBase, ShadowAndFreeLightRecords)
{
    PEffectShadow shadow(FALSE);
    // The second stored value, 7, lands in k3 and the third, 9, in k2.
    ASSERT_EQ(Load(shadow, Bytes({33976, 45, 7, 9})), -1);   // Angle, k3, Threshold
    EXPECT_EQ(shadow.m_params[0], 45);
    EXPECT_EQ(shadow.m_params[1], 9);
    EXPECT_EQ(shadow.m_params[2], 7);

    PEffectFreeLight light(FALSE);
    light.m_params[2] = 3;
    light.m_params[11] = 777;
    // k1 is still the constructor's 48, k3 follows it, and k12 is written twice.
    EXPECT_EQ(Ints(Store(light)), (std::vector<int>{33969, 48, 3, 777, 777}));
}

TEST(PEffectBase, TruncatedRecordRaisesEndOfFile)
{
    PEffectEmboss emboss(FALSE);
    const QByteArray full = Bytes({33967, 1, 2, 3, 4, 5});
    // The full record is six integers, 24 bytes, so n runs from 0 to 23 and also cuts inside an
    // integer. Only the cause is checked, so one effect can serve all rounds.
    for (qsizetype n = 0; n < full.size(); ++n)
        EXPECT_EQ(Load(emboss, full.left(n)), int(CArchiveException::endOfFile)) << n;
}

TEST(PEffectBase, CopyFromKeepsIdAndFlag)
{
    PEffectPixlate prototype(TRUE);
    Mark(prototype);
    PEffectPixlate copy(FALSE);
    copy.CopyFrom(&prototype);
    EXPECT_EQ(copy.m_params, prototype.m_params);
    EXPECT_FALSE(copy.m_bPrototype);
    EXPECT_EQ(copy.m_nCommandId, 33971);
    // Copying from null changes nothing: the parameters taken before must still be there.
    copy.CopyFrom(nullptr);
    EXPECT_EQ(copy.m_params, prototype.m_params);
}

TEST(PEffectBase, FreeLightCopiesOnlyWhatItStores)
{
    PEffectFreeLight from(FALSE);
    Mark(from);
    PEffectFreeLight to(FALSE);
    // Filled with -1 so that a parameter CopyFrom skips can be told from one it sets to 0.
    to.m_params.fill(-1);
    to.CopyFrom(&from);
    std::array<int, PEffectInfo::kMaxParams> want{};
    // k1 comes out as the constructor's 48 and not as the source's 101; k3 and k12 are the
    // source's 103 and 112, and the others are reset to 0.
    want[0] = 48;
    want[2] = 103;
    want[11] = 112;
    EXPECT_EQ(to.m_params, want);
}

TEST(PEffectBase, CreatedByNameAsAPrototype)
{
    // Counted relative to the start, because other prototypes may already be registered.
    const std::size_t before = g_effectList.size();
    const CRuntimeClass* pClass = CRuntimeClass::FromName("PEffectGlow");
    ASSERT_NE(pClass, nullptr);
    std::unique_ptr<CObject> object(pClass->CreateObject());
    // Only a view of the object; the unique_ptr keeps ownership, so pGlow must not be used after
    // the reset below.
    auto* pGlow = dynamic_cast<PEffectGlow*>(object.get());
    ASSERT_NE(pGlow, nullptr);
    EXPECT_TRUE(pGlow->m_bPrototype);
    EXPECT_EQ(g_effectList.size(), before + 1);
    EXPECT_EQ(g_effectList.back(), pGlow);
    // Destroying a prototype also takes it off the list, so the list keeps no dangling pointer.
    object.reset();
    EXPECT_EQ(g_effectList.size(), before);
}
