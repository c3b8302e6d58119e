/*
 * Passes requests for breaks through shared reads keyed by path and question, with the finder
 * behind them.
 */
#include "data/analyze/break_cache.h"

BreakCache::BreakCache(BreakFinding &finder, QObject *parent) : QObject(parent), m_finder(finder) {}

QFuture<NaturalBreaks> BreakCache::naturalBreaks(const MediaFile &media, BreakKinds kinds)
{
    // Each mix of kinds is a question of its own.
    const QString question = QStringLiteral("pauses %1 scenes %2").arg(int(kinds.pauses)).arg(int(kinds.scenes));
    return m_reads.get(media.path, question, this,
                       [this, &media, kinds] { return m_finder.naturalBreaks(media, kinds); });
}

void BreakCache::cancel()
{
    m_reads.forgetRunning();
    m_finder.cancel();
}
