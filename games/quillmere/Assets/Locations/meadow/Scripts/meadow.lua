-- The meadow: the sun, a tree, the house and a key lying in the grass.
meadowVisits = 0
meadow = {
    sky = object.getIDByPath('meadow/back/sky'),
    -- Kept by ID: the sun may be hidden in the tree, which changes its path.
    sun = object.getIDByPath('meadow/back/sun'),
}
