-- The meadow: the sun, a tree, the house and a key lying in the grass.
meadowVisits = 0
