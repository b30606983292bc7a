#include "HmmTrainer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <sstream>

#include "Parallel.h"

bool CHmmTrainer::train(const std::vector<FrameSample>& samples, int classes, int threads, uint64_t seed,
                        std::string& log)
{
    std::vector<std::vector<const FrameSample*>> by(classes);
    for (const auto& s : samples)
        if (s.cls >= 0 && s.cls < classes && !s.frames.empty()) by[s.cls].push_back(&s);
    m_states.assign(classes, 1);
    std::vector<float> means; // 4 values a state
    std::vector<float> vars;
    m_trans.clear();
    for (int c = 0; c < classes; c++) {
        std::vector<int> fc;
        for (auto* s : by[c]) fc.push_back((int)s->frames.size() / 4);
        std::sort(fc.begin(), fc.end());
        int med = fc.empty() ? 1 : fc[fc.size() / 2];
        // alignment needs (S + 1) / 2 <= frames < 2 (S + 1): S at the median leaves room both ways
        int S = std::max(1, std::min(60, med));
        m_states[c] = S;
        std::vector<double> sum((size_t)S * 4, 0.0), sq((size_t)S * 4, 0.0);
        std::vector<int> n(S, 0), stays(S, 0);
        for (auto* s : by[c]) {
            int F = (int)s->frames.size() / 4;
            int prev = -1;
            for (int t = 0; t < F; t++) {
                int st = std::min(S - 1, t * S / F);
                if (st == prev) stays[st]++;
                prev = st;
                n[st]++;
                for (int d = 0; d < 4; d++) {
                    double v = s->frames[(size_t)t * 4 + d];
                    sum[(size_t)st * 4 + d] += v;
                    sq[(size_t)st * 4 + d] += v * v;
                }
            }
        }
        for (int st = 0; st < S; st++) {
            for (int d = 0; d < 4; d++) {
                double m = n[st] ? sum[(size_t)st * 4 + d] / n[st] : 0;
                double v = n[st] ? sq[(size_t)st * 4 + d] / n[st] - m * m : 400;
                means.push_back((float)m);
                vars.push_back((float)std::max(v, 25.0));
            }
            // penalties from how often a state is repeated
            double pStay = n[st] ? std::min(0.6, std::max(0.05, (double)stays[st] / n[st])) : 0.2;
            m_trans.push_back(3);
            m_trans.push_back((int32_t)std::lround(-std::log(pStay) * 400));
            m_trans.push_back((int32_t)std::lround(-std::log(1 - pStay) * 400));
            m_trans.push_back(1500); // skipping a state
        }
    }
    // 256 prototypes over the state means
    size_t N = means.size() / 4;
    int K = (int)std::min<size_t>(256, N);
    std::vector<float> cen((size_t)K * 4);
    std::mt19937_64 rng(seed);
    std::vector<size_t> idx(N);
    for (size_t i = 0; i < N; i++) idx[i] = i;
    std::shuffle(idx.begin(), idx.end(), rng);
    for (int k = 0; k < K; k++) std::memcpy(&cen[(size_t)k * 4], &means[idx[k] * 4], 16);
    std::vector<int> as(N, 0);
    for (int it = 0; it < 15; it++) {
        parallelFor(threads, N, [&](size_t i, int) {
            float best = 1e30f;
            int bk = 0;
            for (int k = 0; k < K; k++) {
                float s = 0;
                for (int d = 0; d < 4; d++) {
                    float t = means[i * 4 + d] - cen[(size_t)k * 4 + d];
                    s += t * t;
                }
                if (s < best) {
                    best = s;
                    bk = k;
                }
            }
            as[i] = bk;
        });
        std::vector<double> s((size_t)K * 4, 0.0);
        std::vector<int> cnt(K, 0);
        for (size_t i = 0; i < N; i++) {
            cnt[as[i]]++;
            for (int d = 0; d < 4; d++) s[(size_t)as[i] * 4 + d] += means[i * 4 + d];
        }
        for (int k = 0; k < K; k++)
            if (cnt[k])
                for (int d = 0; d < 4; d++) cen[(size_t)k * 4 + d] = (float)(s[(size_t)k * 4 + d] / cnt[k]);
    }
    m_proto.assign(256 * 4, 0);
    m_weight.assign(256 * 4, 1);
    std::vector<double> vsum((size_t)K * 4, 0.0);
    std::vector<int> vcnt(K, 0);
    for (size_t i = 0; i < N; i++) {
        vcnt[as[i]]++;
        for (int d = 0; d < 4; d++) vsum[(size_t)as[i] * 4 + d] += vars[i * 4 + d];
    }
    for (int k = 0; k < 256; k++)
        for (int d = 0; d < 4; d++) {
            int kk = k % K;
            m_proto[(size_t)k * 4 + d] = (int16_t)std::lround(cen[(size_t)kk * 4 + d]);
            double v = vcnt[kk] ? vsum[(size_t)kk * 4 + d] / vcnt[kk] : 400;
            m_weight[(size_t)k * 4 + d] = (uint16_t)std::max(1L, std::lround(8192.0 / v));
        }
    m_pdfIndex.assign(N, 0);
    for (size_t i = 0; i < N; i++) m_pdfIndex[i] = (uint8_t)as[i];
    std::ostringstream L;
    L << "hmm: " << classes << " classes, " << N << " states\n";
    log += L.str();
    return N > 0;
}

size_t CHmmTrainer::write(hwrw_buf_t* b, const std::vector<uint32_t>& codes, const std::vector<int32_t>& masks,
                          int32_t scrStdDev) const
{
    int classes = (int)m_states.size();
    std::vector<hwrw_hmm_t> hmm(classes);
    std::vector<uint16_t> ids(classes);
    std::vector<hwrw_class_t> cls(classes);
    int32_t first = 0;
    for (int c = 0; c < classes; c++) {
        hmm[c] = { 1, (int16_t)m_states[c], first, first, 0, 0 };
        first += m_states[c];
        ids[c] = (uint16_t)c;
        cls[c] = { masks[c], codes[c], c, 1, (int16_t)m_states[c] };
    }
    std::vector<int32_t> pconst(256, 0);
    hwrw_model_t m;
    std::memset(&m, 0, sizeof m);
    m.version = 4;
    m.usePool = 1;
    m.vecSize = 4;
    m.scrScale = 1;
    m.numSDPdf = 256;
    m.subVecDim = 4;
    m.streamNum = 1;
    m.proto = m_proto.data();
    m.weight = m_weight.data();
    m.pconst = pconst.data();
    m.numPdf = (int32_t)m_pdfIndex.size();
    m.pdfIndex = m_pdfIndex.data();
    m.numTransP = (int32_t)(m_trans.size() / 4);
    m.trans = m_trans.data();
    m.numHMM = classes;
    m.hmm = hmm.data();
    m.numID = classes;
    m.hmmId = ids.data();
    m.numHMMID = classes;
    m.numLex = classes;
    m.classes = cls.data();
    m.scrStdDev = scrStdDev;
    size_t at = hwrw_begin(b, "hmm");
    hwrw_model_record(b, &m);
    hwrw_end(b, at);
    return b->len - 4;
}
