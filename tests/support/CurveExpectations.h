#pragma once

#include "EnvelopeSet.h"

#include <gtest/gtest.h>

// Two curves hold the same flag and the same points, field for field.
inline void expectSameCurve (const EnvelopeCurve& a, const EnvelopeCurve& b)
{
    EXPECT_EQ (a.linear, b.linear);
    ASSERT_EQ (a.points.size(), b.points.size());
    for (size_t i = 0; i < a.points.size(); ++i)
    {
        EXPECT_EQ (a.points[i].t, b.points[i].t) << "point " << i;
        EXPECT_EQ (a.points[i].v, b.points[i].v) << "point " << i;
        EXPECT_EQ (a.points[i].c, b.points[i].c) << "point " << i;
        EXPECT_EQ (a.points[i].lock, b.points[i].lock) << "point " << i;
        EXPECT_EQ (a.points[i].lp, b.points[i].lp) << "point " << i;
    }
}
